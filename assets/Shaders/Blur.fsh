// Tent-weighted blur: sampleNum x sampleNum taps spread over blurRadius texels each way.
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

uniform sampler2D u_texture;
uniform vec2 resolution;
uniform float blurRadius;
uniform float sampleNum;

const float kMaxTaps = 16.0;

vec4 blur(vec2 p) {
    float taps = min(sampleNum, kMaxTaps);
    if (blurRadius <= 0.0 || taps < 2.0) {
        return texture2D(u_texture, p);
    }
    vec2 unit = 1.0 / resolution;
    float stride = 2.0 * blurRadius / (taps - 1.0);
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (float i = 0.0; i < kMaxTaps; i += 1.0) {
        if (i >= taps) break;
        float dx = -blurRadius + i * stride;
        for (float j = 0.0; j < kMaxTaps; j += 1.0) {
            if (j >= taps) break;
            float dy = -blurRadius + j * stride;
            float weight = (blurRadius + 1.0 - abs(dx)) * (blurRadius + 1.0 - abs(dy));
            sum += texture2D(u_texture, p + vec2(dx, dy) * unit) * weight;
            total += weight;
        }
    }
    return sum / total;
}

void main() {
    gl_FragColor = blur(v_texCoord) * v_fragmentColor;
}
