#pragma once

#include <string>
#include <unordered_map>

#include "platform/storage/result.h"

namespace zx {

// A linked GL program with its uniform locations looked up once.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // `defines` ("#define NAME 1\n" lines) are put into both stages to pick a variant.
  Status Build(const char* name, const char* vertex, const char* fragment, const char* defines = "");
  void Use() const;
  int Uniform(const char* name);
  unsigned Id() const { return id_; }

 private:
  unsigned id_ = 0;
  std::unordered_map<std::string, int> uniforms_;
};

}  // namespace zx
