#pragma once
#include "engine/base/Color.h"

namespace engine {

// Nodes that carry a blend function. Headless it is only stored (and recorded by sprites).
class BlendProtocol {
public:
    virtual ~BlendProtocol() = default;
    virtual void setBlendFunc(const BlendFunc& blend) = 0;
    virtual const BlendFunc& getBlendFunc() const = 0;
};

}  // namespace engine
