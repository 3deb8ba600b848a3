#include "platform/ui/ui_renderer.h"

#include <epoxy/gl.h>

#include <cstddef>

#include "platform/storage/log.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"

namespace zx {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec4 aPosUv;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aShape;
layout(location = 3) in vec2 aRadiusOutline;
layout(location = 4) in vec4 aOutlineColor;
layout(location = 5) in vec2 aShadeMode;
uniform vec2 uScreen;
out vec2 vUv; out vec4 vColor; out vec4 vShape; out vec2 vRo; out vec4 vOutline; out vec2 vSm;
void main() {
  gl_Position = vec4(aPosUv.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
  vUv = aPosUv.zw; vColor = aColor; vShape = aShape; vRo = aRadiusOutline; vOutline = aOutlineColor; vSm = aShadeMode;
}
)";

// Shapes are rounded boxes drawn from their distance field so corners and outlines stay crisp
// at every scale.
const char* kFragment = R"(#version 330 core
in vec2 vUv; in vec4 vColor; in vec4 vShape; in vec2 vRo; in vec4 vOutline; in vec2 vSm;
uniform sampler2D uTex;
out vec4 outColor;
void main() {
  if (vSm.y > 1.5) { outColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r); return; }
  if (vSm.y > 0.5) { outColor = texture(uTex, vUv) * vColor; return; }
  float r = vRo.x;
  vec2 q = abs(vShape.xy) - (vShape.zw - vec2(r));
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  float inside = clamp(0.5 - d, 0.0, 1.0);
  float k = vShape.y / max(vShape.w, 1.0);
  vec3 fill = vColor.rgb * (1.0 + vSm.x * (k > 0.0 ? 0.6 * k : 0.5 * k));
  vec4 c = vec4(clamp(fill, 0.0, 1.0), vColor.a);
  if (vRo.y > 0.0) c = mix(vOutline, c, clamp(0.5 - (d + vRo.y), 0.0, 1.0));
  outColor = vec4(c.rgb, c.a * inside);
}
)";

unsigned Compile(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  char info[512] = {};
  glGetShaderInfoLog(s, sizeof info, nullptr, info);
  log::Error(std::string("ui: shader did not compile: ") + info);
  glDeleteShader(s);
  return 0;
}

unsigned Upload(int w, int h, GLenum format, const void* pixels) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, format == GL_RED ? GL_R8 : GL_RGBA8, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenerateMipmap(GL_TEXTURE_2D);
  return id;
}

// GL state the overlay changes, put back afterwards.
struct SavedState {
  GLint program, vao, buffer, texture, activeTexture, blendSrcRgb, blendDstRgb, blendSrcA, blendDstA;
  GLboolean blend, depth, cull, scissor;
  GLint scissorBox[4];
  SavedState() {
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcA);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstA);
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    blend = glIsEnabled(GL_BLEND);
    depth = glIsEnabled(GL_DEPTH_TEST);
    cull = glIsEnabled(GL_CULL_FACE);
    scissor = glIsEnabled(GL_SCISSOR_TEST);
  }
  static void Set(GLenum cap, GLboolean on) {
    if (on) {
      glEnable(cap);
    } else {
      glDisable(cap);
    }
  }
  ~SavedState() {
    glUseProgram(static_cast<GLuint>(program));
    glBindVertexArray(static_cast<GLuint>(vao));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glActiveTexture(static_cast<GLenum>(activeTexture));
    glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb), static_cast<GLenum>(blendSrcA), static_cast<GLenum>(blendDstA));
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    Set(GL_BLEND, blend);
    Set(GL_DEPTH_TEST, depth);
    Set(GL_CULL_FACE, cull);
    Set(GL_SCISSOR_TEST, scissor);
  }
};

}  // namespace

UiRenderer::~UiRenderer() {
  if (!program_) return;
  glDeleteProgram(program_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteTextures(1, &white_);
  for (auto& [name, t] : textures_) glDeleteTextures(1, &t.id);
}

bool UiRenderer::Init() {
  if (program_ || failed_) return program_ != 0;
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
  if (!vs || !fs) {
    failed_ = true;
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  screenLoc_ = glGetUniformLocation(program_, "uScreen");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  auto attrib = [](GLuint index, GLint count, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(offset));
  };
  attrib(0, 4, offsetof(UiVertex, x));
  attrib(1, 4, offsetof(UiVertex, r));
  attrib(2, 4, offsetof(UiVertex, lx));
  attrib(3, 2, offsetof(UiVertex, radius));
  attrib(4, 4, offsetof(UiVertex, or_));
  attrib(5, 2, offsetof(UiVertex, shade));
  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = Upload(1, 1, GL_RGBA, white);
  return true;
}

unsigned UiRenderer::Texture(const std::string& name) {
  if (name.empty()) return white_;
  Tex& t = textures_[name];
  if (name.rfind("font:", 0) == 0) {
    if (t.id) return t.id;
    const Font* font = Font::Get(name == "font:1" ? FontStyle::Bold : FontStyle::Normal);
    if (font) t.id = Upload(Font::kAtlasSize, Font::kAtlasSize, GL_RED, font->Atlas().data());
    return t.id ? t.id : white_;
  }
  const SpriteImage* img = UiSprites::Find(name.substr(7));
  if (!img) return white_;
  if (t.id && t.version == img->version) return t.id;
  if (t.id) glDeleteTextures(1, &t.id);
  t.id = Upload(img->width, img->height, GL_RGBA, img->rgba.data());
  t.version = img->version;
  return t.id;
}

void UiRenderer::Draw(const UiBatch& batch, int width, int height) {
  if (batch.Vertices().empty() || !Init()) return;
  SavedState saved;
  glUseProgram(program_);
  glUniform2f(screenLoc_, static_cast<float>(width), static_cast<float>(height));
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.Vertices().size() * sizeof(UiVertex)), batch.Vertices().data(), GL_STREAM_DRAW);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  for (const UiBatch::Command& c : batch.Commands()) {
    if (c.clipped) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(static_cast<GLint>(c.clip.x), static_cast<GLint>(c.clip.y), static_cast<GLsizei>(c.clip.w + 0.5f), static_cast<GLsizei>(c.clip.h + 0.5f));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, Texture(c.texture));
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
  }
}

}  // namespace zx
