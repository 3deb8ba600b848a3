/*
 * Turns a batch's vertex and index lists into indexed GL draws over the current framebuffer, one
 * per command and in command order. The first non-empty Draw builds the programs, vertex arrays
 * and white texture; later ones refill the vertex and index buffers. Font and sprite textures are
 * uploaded when a command first names them and kept by name, and a sprite goes up again when its
 * version changes. A scoped SavedState reads the caller's GL settings before the draws and puts
 * them back on return. The GL context that owns these objects must be current throughout.
 */
#include "platform/ui/ui_renderer.h"

#include <epoxy/gl.h>

#include <cstddef>

#include "platform/render/texture.h"
#include "platform/storage/log.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"

namespace zx {

namespace {

// Every value but the place in the shape is the same at all corners of one shape or quad, so
// it is passed flat: the software rasteriser then sets up one interpolated pair per triangle.
const char* kShapeVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aShape;
layout(location = 3) in vec3 aRadiusOutlineShade;
layout(location = 4) in vec4 aOutlineColor;
uniform vec2 uScreen;
noperspective out vec2 vLocal;
flat out vec4 vColor; flat out vec2 vHalf; flat out vec3 vRos; flat out vec4 vOutline;
void main() {
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
  vLocal = aShape.xy; vHalf = aShape.zw; vColor = aColor; vRos = aRadiusOutlineShade; vOutline = aOutlineColor;
}
)";

// Shapes are rounded boxes drawn from their distance field so corners and outlines stay crisp
// at every scale.
const char* kShapeFragment = R"(#version 330 core
noperspective in vec2 vLocal;
flat in vec4 vColor; flat in vec2 vHalf; flat in vec3 vRos; flat in vec4 vOutline;
out vec4 outColor;
void main() {
  float r = vRos.x;
  vec2 q = abs(vLocal) - (vHalf - vec2(r));
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  float inside = clamp(0.5 - d, 0.0, 1.0);
  float k = vLocal.y / max(vHalf.y, 1.0);
  vec3 fill = vColor.rgb * (1.0 + vRos.z * (k > 0.0 ? 0.6 * k : 0.5 * k));
  vec4 c = vec4(clamp(fill, 0.0, 1.0), vColor.a);
  if (vRos.y > 0.0) c = mix(vOutline, c, clamp(0.5 - (d + vRos.y), 0.0, 1.0));
  outColor = vec4(c.rgb, c.a * inside);
}
)";

// Positions arrive in pixels and are scaled to clip space: on a screen 1280 wide, x = 640 gives
// 640 / 1280 * 2 - 1 = 0, the middle. y is not flipped, so 0 is the bottom edge.
const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec4 aPosUv;
layout(location = 1) in vec4 aColor;
uniform vec2 uScreen;
noperspective out vec2 vUv;
flat out vec4 vColor;
void main() {
  gl_Position = vec4(aPosUv.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
  vUv = aPosUv.zw; vColor = aColor;
}
)";

// Font atlases are swizzled to white with the coverage as alpha, so glyphs and sprites share
// this.
const char* kQuadFragment = R"(#version 330 core
noperspective in vec2 vUv;
flat in vec4 vColor;
uniform sampler2D uTex;
out vec4 outColor;
void main() { outColor = texture(uTex, vUv) * vColor; }
)";

// Reads the same QuadVertex as the plain quad program and adds locations 2 and 3, which that
// program does not declare. This is why one vertex array can serve both, as long as locations 0
// and 1 keep the same meaning in each.
const char* kOutlineVertex = R"(#version 330 core
layout(location = 0) in vec4 aPosUv;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aReach;
layout(location = 3) in vec4 aGlyph;
uniform vec2 uScreen;
noperspective out vec2 vUv;
flat out vec4 vColor; flat out vec2 vReach; flat out vec4 vGlyph;
void main() {
  gl_Position = vec4(aPosUv.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
  vUv = aPosUv.zw; vColor = aColor; vReach = aReach; vGlyph = aGlyph;
}
)";

// An outline is the glyph drawn eight times in the outline colour, moved by its width at every
// 45 degrees. Each copy covers only its own cell of the atlas, and the eight blend over what is
// behind as they would one after the other. A cell is half open like the rasteriser's fill rule,
// which takes a pixel centre on a left or bottom edge and leaves one on a right or top edge
// (atlas v runs down the screen), nudged by a hundredth of a texel so a centre right on an edge
// falls on the side the copy's own quad would put it.
const char* kOutlineFragment = R"(#version 330 core
noperspective in vec2 vUv;
flat in vec4 vColor; flat in vec2 vReach; flat in vec4 vGlyph;
uniform sampler2D uTex;
out vec4 outColor;
float Copy(vec2 dir) {
  vec2 uv = vUv - dir * vReach;
  vec2 t = uv + vec2(1e-5, -1e-5);
  float inU = step(vGlyph.x, t.x) * (1.0 - step(vGlyph.z, t.x));
  float inV = (1.0 - step(t.y, vGlyph.y)) * step(t.y, vGlyph.w);
  return vColor.a * texture(uTex, uv).a * inU * inV;
}
void main() {
  const float d = 0.70710678;
  float through = (1.0 - Copy(vec2(1.0, 0.0))) * (1.0 - Copy(vec2(d, d))) * (1.0 - Copy(vec2(0.0, 1.0))) *
                  (1.0 - Copy(vec2(-d, d))) * (1.0 - Copy(vec2(-1.0, 0.0))) * (1.0 - Copy(vec2(-d, -d))) *
                  (1.0 - Copy(vec2(0.0, -1.0))) * (1.0 - Copy(vec2(d, -d)));
  outColor = vec4(vColor.rgb, 1.0 - through);
}
)";

// Returns 0 on failure after logging the driver's message, cut to what fits in the 512 bytes.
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

// Returns a linked program the caller owns, or 0 with the reason logged. Both shaders are compiled
// even if the first fails, so one run reports the errors of both.
unsigned Link(const char* vertex, const char* fragment, const char* name) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
  GLuint program = vs && fs ? glCreateProgram() : 0;
  if (program) {
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
  }
  // A shader attached to a program is only marked for deletion and lives as long as the program
  // does. Deleting 0 does nothing, so a failed compile needs no check.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  if (program) glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) return program;
  if (program) {
    char info[512] = {};
    glGetProgramInfoLog(program, sizeof info, nullptr, info);
    log::Error(std::string("ui: the ") + name + " program did not link: " + info);
    glDeleteProgram(program);
  }
  return 0;
}

// Makes a mipmapped texture the caller owns and leaves it bound on the active unit. GL_RED means
// one byte per pixel; otherwise the pixels are read as four bytes each in the given format.
unsigned Upload(int w, int h, GLenum format, const void* pixels) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // Rows are tightly packed. With GL's default alignment of 4, a one-byte-per-pixel image 5 wide
  // would be read as if each row took 8 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, format == GL_RED ? GL_R8 : GL_RGBA8, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
  // One mip level, not a blend of two: a software rasteriser pays for every tap of the eight an
  // outlined glyph takes, and side by side the text looks the same.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (format == GL_RED) {
    // Sampling gives (1, 1, 1, coverage), so multiplying by the vertex colour keeps its rgb and
    // scales only its alpha.
    const GLint coverage[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, coverage);
  }
  // Must follow the upload of level 0, from which the smaller levels are made. The minifying
  // filter reads them, and without them the texture would be incomplete.
  glGenerateMipmap(GL_TEXTURE_2D);
  return id;
}

// Records the layout in the bound vertex array, along with the buffer bound to GL_ARRAY_BUFFER at
// this moment, so both must be bound before the call. stride and offset are in bytes.
void Attrib(GLuint index, GLint count, size_t stride, size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), reinterpret_cast<const void*>(offset));
}

template <typename T>
void Fill(GLenum target, unsigned buffer, const std::vector<T>& data) {
  // The buffer keeps its name while its storage is replaced, so the vertex arrays that refer to it
  // stay valid. For GL_ELEMENT_ARRAY_BUFFER this bind also changes the bound vertex array.
  glBindBuffer(target, buffer);
  glBufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STREAM_DRAW);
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
    // Texture bindings belong to a unit, so the caller's active unit is read first and unit 0 is
    // selected before its binding is read. The draws rely on unit 0 too: uTex is not set, and a
    // sampler starts at 0.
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
    // Brings back the caller's index buffer as well, since that binding is part of the vertex
    // array. The GL_ARRAY_BUFFER binding is not, so it is restored separately.
    glBindVertexArray(static_cast<GLuint>(vao));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
    // Goes before the active unit is restored: unit 0 is still selected here, and that is where
    // the saved texture was bound.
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

// Needs the GL context current. Ids still 0 because Init never ran or failed are ignored by the
// delete calls.
UiRenderer::~UiRenderer() {
  for (const Program* p : {&shape_, &quad_, &outline_}) glDeleteProgram(p->id);
  for (unsigned vao : {shapeVao_, quadVao_}) glDeleteVertexArrays(1, &vao);
  for (unsigned buffer : {shapeVertices_, quadVertices_, indexBuffer_}) glDeleteBuffers(1, &buffer);
  if (white_) glDeleteTextures(1, &white_);
  // Holds only font and sprite textures. Render targets never enter this map, so their textures
  // are not deleted here.
  for (auto& [name, t] : textures_) glDeleteTextures(1, &t.id);
}

bool UiRenderer::Init() {
  // white_ is created last, so a nonzero value means all the rest is ready. failed_ keeps a broken
  // shader from being compiled and logged again at each Draw.
  if (white_ || failed_) return white_ != 0;
  shape_.id = Link(kShapeVertex, kShapeFragment, "shape");
  quad_.id = Link(kQuadVertex, kQuadFragment, "quad");
  outline_.id = Link(kOutlineVertex, kOutlineFragment, "outline");
  if (!shape_.id || !quad_.id || !outline_.id) {
    failed_ = true;
    return false;
  }
  for (Program* p : {&shape_, &quad_, &outline_}) p->screenLoc = glGetUniformLocation(p->id, "uScreen");
  glGenBuffers(1, &shapeVertices_);
  glGenBuffers(1, &quadVertices_);
  glGenBuffers(1, &indexBuffer_);
  glGenVertexArrays(1, &shapeVao_);
  glBindVertexArray(shapeVao_);
  // The index buffer binding is stored in the bound vertex array, so it is made once for each of
  // the two.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, shapeVertices_);
  Attrib(0, 2, sizeof(ShapeVertex), offsetof(ShapeVertex, x));
  Attrib(1, 4, sizeof(ShapeVertex), offsetof(ShapeVertex, r));
  // One attribute spans lx, ly, hw and hh, so these fields must stay adjacent and in this order.
  // The same goes for the other groups, and each location must match its shader's layout.
  Attrib(2, 4, sizeof(ShapeVertex), offsetof(ShapeVertex, lx));
  Attrib(3, 3, sizeof(ShapeVertex), offsetof(ShapeVertex, radius));
  Attrib(4, 4, sizeof(ShapeVertex), offsetof(ShapeVertex, or_));
  glGenVertexArrays(1, &quadVao_);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVertices_);
  Attrib(0, 4, sizeof(QuadVertex), offsetof(QuadVertex, x));
  Attrib(1, 4, sizeof(QuadVertex), offsetof(QuadVertex, r));
  Attrib(2, 2, sizeof(QuadVertex), offsetof(QuadVertex, reachU));
  Attrib(3, 4, sizeof(QuadVertex), offsetof(QuadVertex, u0));
  // Unbound so that a later index buffer bind cannot change quadVao_.
  glBindVertexArray(0);
  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = Upload(1, 1, GL_RGBA, white);
  return true;
}

// Gives the GL texture for a command's texture name. Whatever cannot be found falls back to white,
// which leaves the vertex colour unchanged in the quad program.
unsigned UiRenderer::Texture(const std::string& name) {
  if (name.empty()) return white_;
  if (name.rfind("target:", 0) == 0) {
    // Looked up at each use and not cached, so the handle is the target's present one.
    auto target = RenderTexture::Find(name.substr(7));
    return target ? target->GlHandle() : white_;
  }
  Tex& t = textures_[name];
  if (name.rfind("font:", 0) == 0) {
    // An atlas is uploaded once and then reused without a version check. If the font was not
    // available, the id stays 0 and the next use tries again.
    if (t.id) return t.id;
    const Font* font = Font::Get(name == "font:1" ? FontStyle::Bold : FontStyle::Normal);
    if (font) t.id = Upload(Font::kAtlasSize, Font::kAtlasSize, GL_RED, font->Atlas().data());
    return t.id ? t.id : white_;
  }
  // What remains is taken as "sprite:<name>", whose prefix is seven characters long, just like
  // "target:".
  const SpriteImage* img = UiSprites::Find(name.substr(7));
  if (!img) return white_;
  // The id is tested too because a new entry starts at version 0, which an image might also have.
  if (t.id && t.version == img->version) return t.id;
  if (t.id) glDeleteTextures(1, &t.id);
  t.id = Upload(img->width, img->height, GL_RGBA, img->rgba.data());
  t.version = img->version;
  return t.id;
}

const UiRenderer::Program& UiRenderer::ProgramFor(UiBatch::Program p) const {
  return p == UiBatch::Program::Shape ? shape_ : p == UiBatch::Program::Quad ? quad_ : outline_;
}

void UiRenderer::Draw(const UiBatch& batch, int width, int height) {
  // An empty batch returns before any GL call, so a frame without widgets does not even build the
  // programs.
  if (batch.Empty() || !Init()) return;
  SavedState saved;
  indices_.clear();
  // All commands' indices are joined in command order so that one upload serves the whole frame;
  // the draw loop walks them in the same order.
  for (const UiBatch::Command& c : batch.Commands()) indices_.insert(indices_.end(), c.indices.begin(), c.indices.end());
  // Bound before the index upload, which would otherwise replace the index buffer of the caller's
  // vertex array.
  glBindVertexArray(quadVao_);
  Fill(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_, indices_);
  Fill(GL_ARRAY_BUFFER, shapeVertices_, batch.ShapeVertices());
  Fill(GL_ARRAY_BUFFER, quadVertices_, batch.QuadVertices());
  for (const Program* p : {&shape_, &quad_, &outline_}) {
    // glUniform2f sets the value in the program in use, so each one has to be made current to
    // receive the size.
    glUseProgram(p->id);
    glUniform2f(p->screenLoc, static_cast<float>(width), static_cast<float>(height));
  }
  glEnable(GL_BLEND);
  // Colour blends by source alpha, while alpha adds up as coverage: 0.5 drawn over an opaque pixel
  // gives 0.5 + 1 * 0.5 = 1, so the framebuffer stays opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  // These mirror the GL state at this point: the loop above ended on outline_, quadVao_ is bound
  // and the scissor test is off. If that setup changes, these must follow, or the first command
  // may skip a switch it needs.
  const Program* program = &outline_;
  unsigned vao = quadVao_;
  bool clipped = false;
  size_t first = 0;
  for (const UiBatch::Command& c : batch.Commands()) {
    if (c.clipped != clipped) {
      SavedState::Set(GL_SCISSOR_TEST, c.clipped);
      clipped = c.clipped;
    }
    if (c.clipped) {
      // The corner is cut to whole pixels and the size rounded to the nearest: x = 10.7 becomes
      // 10, and w = 99.6 becomes 100.
      glScissor(static_cast<GLint>(c.clip.x), static_cast<GLint>(c.clip.y), static_cast<GLsizei>(c.clip.w + 0.5f), static_cast<GLsizei>(c.clip.h + 0.5f));
    }
    if (const Program* p = &ProgramFor(c.program); p != program) {
      program = p;
      glUseProgram(p->id);
    }
    if (unsigned v = c.program == UiBatch::Program::Shape ? shapeVao_ : quadVao_; v != vao) {
      vao = v;
      glBindVertexArray(v);
    }
    // Texture() may upload and so bind another texture on this unit, but it runs before the bind,
    // which therefore has the last word.
    glBindTexture(GL_TEXTURE_2D, Texture(c.texture));
    // The offset is in bytes: after a first command of 6 indices, the second starts at 6 * 4 = 24.
    // first has to advance for each command, or later ones would draw the wrong triangles.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indices.size()), GL_UNSIGNED_INT, reinterpret_cast<const void*>(first * sizeof(uint32_t)));
    first += c.indices.size();
  }
}

}  // namespace zx
