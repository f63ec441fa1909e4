#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/ProgramState.h"

namespace engine {

// Recording stand-in of a shader program: nothing is compiled headless. It keeps and records
// ("shader", "createWithSources" / "createWithFiles") its sources and file names. Ids count from 1.
class ShaderProgram : public Ref {
public:
    enum class StandardVertex { PositionTextureColorNoMvp, PositionTextureColor };

    static ShaderProgram* createWithSources(const std::string& vertexSource,
                                            const std::string& fragmentSource);
    // Reads both files; null, with a log line, when one is missing.
    static ShaderProgram* createWithFiles(const std::string& vertexPath, const std::string& fragmentPath);
    static const std::string& standardVertexSource(StandardVertex kind);

    bool init(const std::string& vertexSource, const std::string& fragmentSource,
              const std::string& vertexFile, const std::string& fragmentFile);

    const std::string& getVertexSource() const { return vertexSource_; }
    const std::string& getFragmentSource() const { return fragmentSource_; }
    // "" when made from sources.
    const std::string& getVertexFile() const { return vertexFile_; }
    const std::string& getFragmentFile() const { return fragmentFile_; }
    unsigned getId() const { return id_; }

private:
    std::string vertexSource_;
    std::string fragmentSource_;
    std::string vertexFile_;
    std::string fragmentFile_;
    unsigned id_ = 0;
};

}  // namespace engine
