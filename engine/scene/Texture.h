#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// A picture known by its path and pixel size; headless no pixel is ever loaded.
class Texture : public Ref {
public:
    // A placeholder stands for a picture that is absent (or not a PNG) headless.
    static Texture* create(const std::string& path, int pixelsWide, int pixelsHigh, bool placeholder = false);
    bool init(const std::string& path, int pixelsWide, int pixelsHigh, bool placeholder);

    const std::string& getPath() const { return path_; }
    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    Size getContentSizeInPixels() const;
    // Pixels divided by the content scale factor.
    Size getContentSize() const;
    bool isPlaceholder() const { return placeholder_; }

    // Linear (true, the default) or nearest filtering; stored and recorded.
    void setAntiAlias(bool antiAlias);
    bool isAntiAlias() const { return antiAlias_; }

private:
    std::string path_;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    bool placeholder_ = false;
    bool antiAlias_ = true;
};

}  // namespace engine
