/*
 * Compiles a vertex and a fragment shader from source, links them into one program and caches its
 * uniform locations by name. Build comes first, since Use and Uniform work on the program id it
 * stores. Compile and link errors come back as a failed Status with the driver's log.
 */
#include "platform/render/gl_program.h"

#include <epoxy/gl.h>

#include <string>
#include <string_view>

namespace zx {

namespace {

// The defines go right after the #version line, which must come first.
Result<GLuint> Compile(GLenum kind, const char* source, const char* defines, const char* name) {
  std::string_view all(source);
  // Just past the first newline: for "#version 330\n" that is index 13, so the defines start on
  // the second line.
  size_t split = all.find('\n') + 1;
  std::string text = std::string(all.substr(0, split)) + defines + std::string(all.substr(split));
  const char* code = text.c_str();
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &code, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  char logText[1024] = {};
  glGetShaderInfoLog(s, sizeof logText, nullptr, logText);
  glDeleteShader(s);
  return Result<GLuint>::Fail(std::string("shader ") + name + ": " + logText);
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

Status GlProgram::Build(const char* name, const char* vertex, const char* fragment, const char* defines) {
  auto vs = Compile(GL_VERTEX_SHADER, vertex, defines, name);
  if (!vs) return Status::Fail(vs.error());
  auto fs = Compile(GL_FRAGMENT_SHADER, fragment, defines, name);
  if (!fs) {
    // No program holds the vertex shader yet, so it has to be freed here.
    glDeleteShader(vs.value());
    return Status::Fail(fs.error());
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs.value());
  glAttachShader(id_, fs.value());
  glLinkProgram(id_);
  // GL only flags attached shaders for deletion and frees them along with the program.
  glDeleteShader(vs.value());
  glDeleteShader(fs.value());
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (ok) return Status::Ok();
  char logText[1024] = {};
  glGetProgramInfoLog(id_, sizeof logText, nullptr, logText);
  // The id stays set after a failed link, so the destructor still frees the program.
  return Status::Fail(std::string("program ") + name + ": " + logText);
}

void GlProgram::Use() const { glUseProgram(id_); }

int GlProgram::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  // A name that is not an active uniform gives -1, which is cached too; glUniform calls ignore
  // that location.
  int loc = glGetUniformLocation(id_, name);
  uniforms_.emplace(name, loc);
  return loc;
}

}  // namespace zx
