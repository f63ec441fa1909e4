/*
 * Keeps shader sources and uniform values as plain data and reports what is done with them to the
 * recorder under "shader". A program is built from two strings or from two files that must both
 * exist, then takes an id in init. A program state is made on top of a program, takes its own id
 * and holds a table of uniforms by name. Each setter writes the table and then records the value;
 * the getters read the table and record nothing.
 */
#include "engine/scene/ShaderProgram.h"

#include "engine/base/Log.h"
#include "engine/base/Recorder.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Two separate counters, so program 1 and state 1 can exist together. They only go up, and both
// start at 1, which leaves 0 free to mean "no state" in noteAssigned.
unsigned g_nextProgramId = 1;
unsigned g_nextStateId = 1;

void record(const char* op, ValueVector args) {
    Recorder::get().record("shader", op, std::move(args));
}
}  // namespace

// ------------------------------------------------------------------ ShaderProgram

ShaderProgram* ShaderProgram::createWithSources(const std::string& vertexSource,
                                                const std::string& fragmentSource) {
    // This entry carries no program id: it is written before the program exists, and ids are
    // handed out in init.
    record("createWithSources", {Value(vertexSource), Value(fragmentSource)});
    return makeRef<ShaderProgram>(vertexSource, fragmentSource, std::string(), std::string());
}

ShaderProgram* ShaderProgram::createWithFiles(const std::string& vertexPath,
                                              const std::string& fragmentPath) {
    FileUtils* files = FileUtils::getInstance();
    const bool haveVertex = files->isFileExist(vertexPath);
    const bool haveFragment = files->isFileExist(fragmentPath);
    // Recorded before the check, so a failed attempt leaves an entry too, with false as its last
    // value.
    record("createWithFiles", {Value(vertexPath), Value(fragmentPath), Value(haveVertex && haveFragment)});
    if (!haveVertex || !haveFragment) {
        // Names one file only: when both are missing, the vertex path is the one logged.
        log("ShaderProgram::createWithFiles: %s not found", (haveVertex ? fragmentPath : vertexPath).c_str());
        return nullptr;
    }
    return makeRef<ShaderProgram>(files->getStringFromFile(vertexPath),
                                  files->getStringFromFile(fragmentPath), vertexPath, fragmentPath);
}

// The strings are function statics, so the returned reference stays valid after the call. A kind
// other than PositionTextureColorNoMvp gets the source that multiplies by u_MVPMatrix.
const std::string& ShaderProgram::standardVertexSource(StandardVertex kind) {
    // Pass-through vertex stages in the usual attribute layout; headless they are only text.
    static const std::string kNoMvp =
        "attribute vec4 a_position;\n"
        "attribute vec2 a_texCoord;\n"
        "attribute vec4 a_color;\n"
        "varying vec4 v_fragmentColor;\n"
        "varying vec2 v_texCoord;\n"
        "void main() {\n"
        "    gl_Position = a_position;\n"
        "    v_fragmentColor = a_color;\n"
        "    v_texCoord = a_texCoord;\n"
        "}\n";
    static const std::string kWithMvp =
        "uniform mat4 u_MVPMatrix;\n"
        "attribute vec4 a_position;\n"
        "attribute vec2 a_texCoord;\n"
        "attribute vec4 a_color;\n"
        "varying vec4 v_fragmentColor;\n"
        "varying vec2 v_texCoord;\n"
        "void main() {\n"
        "    gl_Position = u_MVPMatrix * a_position;\n"
        "    v_fragmentColor = a_color;\n"
        "    v_texCoord = a_texCoord;\n"
        "}\n";
    return kind == StandardVertex::PositionTextureColorNoMvp ? kNoMvp : kWithMvp;
}

bool ShaderProgram::init(const std::string& vertexSource, const std::string& fragmentSource,
                         const std::string& vertexFile, const std::string& fragmentFile) {
    vertexSource_ = vertexSource;
    fragmentSource_ = fragmentSource;
    vertexFile_ = vertexFile;
    fragmentFile_ = fragmentFile;
    // Taken only here, so a createWithFiles call that fails on a missing file uses up no id.
    id_ = g_nextProgramId++;
    return true;
}

// ------------------------------------------------------------------ ProgramState

ProgramState* ProgramState::create(ShaderProgram* program) {
    return makeRef<ProgramState>(program);
}

// The null test comes first because the record below reads the program's id; a refused state takes
// no id and leaves no entry.
bool ProgramState::init(ShaderProgram* program) {
    if (!program) {
        logLine("ProgramState::create: the program is null");
        return false;
    }
    program_ = program;
    id_ = g_nextStateId++;
    record("createProgramState", {Value(id_), Value(program->getId())});
    return true;
}

// A name holds one value of one kind. Setting "u_size" as a float after a Vec2 turns its kind to
// FLOAT, and getUniformVec2 then answers with its fallback.
void ProgramState::setUniformVec2(const std::string& name, const Vec2& value) {
    Uniform& u = uniforms_[name];
    u.kind = Uniform::Kind::VEC2;
    u.vec2 = value;
    record("setUniformVec2", {Value(id_), Value(name), Value(value.x), Value(value.y)});
}

void ProgramState::setUniformFloat(const std::string& name, float value) {
    Uniform& u = uniforms_[name];
    u.kind = Uniform::Kind::FLOAT;
    u.f = value;
    record("setUniformFloat", {Value(id_), Value(name), Value(value)});
}

void ProgramState::setUniformInt(const std::string& name, int value) {
    Uniform& u = uniforms_[name];
    u.kind = Uniform::Kind::INT;
    u.i = value;
    record("setUniformInt", {Value(id_), Value(name), Value(value)});
}

// The fallback covers both an unknown name and a name last set with another kind; nothing is
// converted, so an int is not readable as a float.
Vec2 ProgramState::getUniformVec2(const std::string& name, const Vec2& fallback) const {
    auto it = uniforms_.find(name);
    return it != uniforms_.end() && it->second.kind == Uniform::Kind::VEC2 ? it->second.vec2 : fallback;
}

float ProgramState::getUniformFloat(const std::string& name, float fallback) const {
    auto it = uniforms_.find(name);
    return it != uniforms_.end() && it->second.kind == Uniform::Kind::FLOAT ? it->second.f : fallback;
}

int ProgramState::getUniformInt(const std::string& name, int fallback) const {
    auto it = uniforms_.find(name);
    return it != uniforms_.end() && it->second.kind == Uniform::Kind::INT ? it->second.i : fallback;
}

// True for a name set with whichever kind, so a typed getter can still return its fallback for it.
bool ProgramState::hasUniform(const std::string& name) const {
    return uniforms_.count(name) != 0;
}

// Records a change of state on a node by the node's name; a null state is written as id 0.
void ProgramState::noteAssigned(const Node& node, const ProgramState* state) {
    record("setProgramState", {Value(node.getName()), Value(state ? state->getId() : 0u)});
}

}  // namespace engine
