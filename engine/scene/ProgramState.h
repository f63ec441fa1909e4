#pragma once
#include <map>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Node;
class ShaderProgram;

// Recording stand-in of a program's uniform values: every uniform set is kept and recorded
// ("shader", "setUniform…": state id, name, value). Ids count from 1.
class ProgramState : public Ref {
public:
    // Null, with a log line, for a null program.
    static ProgramState* create(ShaderProgram* program);
    bool init(ShaderProgram* program);

    ShaderProgram* getProgram() const { return program_.get(); }
    unsigned getId() const { return id_; }

    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformInt(const std::string& name, int value);

    // The last value set under the name; the fallback when it was never set (or as another kind).
    Vec2 getUniformVec2(const std::string& name, const Vec2& fallback = Vec2::ZERO) const;
    float getUniformFloat(const std::string& name, float fallback = 0) const;
    int getUniformInt(const std::string& name, int fallback = 0) const;
    bool hasUniform(const std::string& name) const;

    // Records which node got which state ("shader", "setProgramState": node name, state id or 0).
    static void noteAssigned(const Node& node, const ProgramState* state);

private:
    struct Uniform {
        enum class Kind { VEC2, FLOAT, INT } kind = Kind::FLOAT;
        Vec2 vec2;
        float f = 0;
        int i = 0;
    };
    RefPtr<ShaderProgram> program_;
    unsigned id_ = 0;
    std::map<std::string, Uniform> uniforms_;
};

}  // namespace engine
