/*
 * Makes textures from named generators and manages off-screen render targets. TextureLibrary::Get
 * runs a generator on a cache miss and wraps the pixels in an ImageTexture. Both texture kinds
 * create their GL objects at first use and remember the context generation they belong to, so
 * after a context change the next use creates them again. Lib() holds the shared state: the cache
 * keeps image textures alive, while render targets are held weakly and live only as long as their
 * users keep them.
 */
#include "platform/render/texture.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cmath>
#include <map>

#include "platform/render/mesh.h"

namespace zx {

namespace {

// Tells a destructor whether its GL names may be deleted. After a context change the same number
// could name another object, and with no current context GL calls are not allowed.
bool Current(uint64_t madeIn) { return madeIn == GlContextGeneration() && SDL_GL_GetCurrentContext(); }

// Adding a half rounds to the nearest step: 0.5 becomes 128, and values outside 0..1 are clamped
// first.
uint8_t ToByte(float v) { return static_cast<uint8_t>(mathf::Clamp01(v) * 255.0f + 0.5f); }

// A soft round spot, the default look of particles and sprites.
TextureData SoftSpot() {
  TextureData t;
  t.Allocate(32, 32);
  t.repeat = false;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Sampling at pixel centres keeps the spot symmetric: column 0 gives -0.96875 and column 31
      // gives 0.96875.
      float dx = (static_cast<float>(x) + 0.5f) / 16.0f - 1.0f;
      float dy = (static_cast<float>(y) + 0.5f) / 16.0f - 1.0f;
      float a = mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
      // Only alpha varies, so a tint colours the spot evenly. The curve is level at both ends: a =
      // 0.25 gives about 0.16 and a = 0.5 gives 0.5, so neither centre nor rim shows an edge.
      t.Set(x, y, {1, 1, 1, a * a * (3.0f - 2.0f * a)});
    }
  }
  return t;
}

struct Library {
  std::map<std::string, TextureGenerator> generators{
      {"white", [](const nlohmann::json&) -> Result<TextureData> {
         TextureData t;
         t.Allocate(1, 1);
         t.Set(0, 0, Color::White());
         return t;
       }},
      {"soft", [](const nlohmann::json&) -> Result<TextureData> { return SoftSpot(); }}};
  std::map<std::string, TexturePtr> cache;
  std::map<std::string, std::weak_ptr<RenderTexture>> targets;
};

Library& Lib() {
  // Built on the first call, so it is ready even for a Register made during static initialisation.
  static Library lib;
  return lib;
}

}  // namespace

void TextureData::Allocate(int w, int h) {
  width = w;
  height = h;
  // Discards earlier pixels and starts out opaque white.
  rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
}

void TextureData::Set(int x, int y, const Color& c) {
  // Four bytes per pixel, row after row: in an image 32 wide, x = 3, y = 2 starts at byte 268. The
  // caller keeps x and y inside the image.
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  rgba[i] = ToByte(c.r);
  rgba[i + 1] = ToByte(c.g);
  rgba[i + 2] = ToByte(c.b);
  rgba[i + 3] = ToByte(c.a);
}

Color TextureData::Get(int x, int y) const {
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

ImageTexture::~ImageTexture() {
  if (Current(uploadedIn_)) glDeleteTextures(1, &handle_);
}

// Uploads once per context generation from the pixels kept in data_. An upload leaves this texture
// bound, while later calls touch no GL state.
unsigned ImageTexture::GlHandle() const {
  if (uploadedIn_ == GlContextGeneration()) return handle_;
  glGenTextures(1, &handle_);
  glBindTexture(GL_TEXTURE_2D, handle_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, data_.width, data_.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, data_.rgba.data());
  GLint wrap = data_.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  if (data_.smooth) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  } else {
    // No mipmaps are built here, and GL's default minifying filter needs them, so it must be
    // replaced for the texture to be usable.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  uploadedIn_ = GlContextGeneration();
  return handle_;
}

RenderTexture::~RenderTexture() {
  if (!Current(madeIn_)) return;
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &color_);
  glDeleteRenderbuffers(1, &depth_);
}

std::shared_ptr<RenderTexture> RenderTexture::Named(const std::string& name, int width, int height) {
  auto& slot = Lib().targets[name];
  // A live target of another size is not resized: a new one takes over the name, and holders of
  // the old one keep it.
  if (auto live = slot.lock(); live && live->width_ == width && live->height_ == height) return live;
  auto made = std::make_shared<RenderTexture>(width, height);
  made->name_ = name;
  slot = made;
  return made;
}

// Laid out as the window's pixels are (blue first): a software rasteriser copies such a picture
// onto the window on a fast path that skips the general shader.
void AllocateColorTarget(unsigned texture, int width, int height) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

std::shared_ptr<RenderTexture> RenderTexture::Find(const std::string& name) {
  auto it = Lib().targets.find(name);
  // Null for an unknown name and also once the last owner has released the target.
  return it == Lib().targets.end() ? nullptr : it->second.lock();
}

void RenderTexture::Make() const {
  if (madeIn_ == GlContextGeneration()) return;
  glGenTextures(1, &color_);
  AllocateColorTarget(color_, width_, height_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  // The first use in a context leaves the default framebuffer bound, so a caller drawing into
  // another target must bind it again.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  madeIn_ = GlContextGeneration();
}

unsigned RenderTexture::GlHandle() const {
  Make();
  return color_;
}

unsigned RenderTexture::Framebuffer() const {
  Make();
  return fbo_;
}

std::vector<uint8_t> RenderTexture::ReadPixels() const {
  std::vector<uint8_t> px(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  // Framebuffer() is evaluated before the bind, so Make's own unbinding cannot undo it.
  glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  size_t row = static_cast<size_t>(width_) * 4;
  // GL returns the bottom row first; swapping rows end for end puts the top row first. With a
  // height of 5, two pairs are swapped and the middle row stays.
  for (int y = 0; y < height_ / 2; ++y) {
    std::swap_ranges(px.begin() + static_cast<long>(static_cast<size_t>(y) * row),
                     px.begin() + static_cast<long>(static_cast<size_t>(y + 1) * row),
                     px.begin() + static_cast<long>(static_cast<size_t>(height_ - 1 - y) * row));
  }
  return px;
}

void TextureLibrary::Register(const std::string& name, TextureGenerator generator) {
  // Replaces a generator of the same name, but textures already cached from the old one are still
  // returned until ClearCache.
  Lib().generators[name] = std::move(generator);
}

bool TextureLibrary::Has(const std::string& name) { return Lib().generators.count(name) > 0; }

Result<TexturePtr> TextureLibrary::Get(const std::string& name, const nlohmann::json& params) {
  // JSON objects keep their keys sorted, so the order in which parameters were written does not
  // create a second entry.
  std::string key = name + params.dump();
  Library& lib = Lib();
  if (auto it = lib.cache.find(key); it != lib.cache.end()) return it->second;
  auto gen = lib.generators.find(name);
  if (gen == lib.generators.end()) return Result<TexturePtr>::Fail("texture '" + name + "': no such texture");
  Result<TextureData> made = gen->second(params);
  // Failures are not cached, so the next call runs the generator again.
  if (!made) return Result<TexturePtr>::Fail("texture '" + name + "': " + made.error());
  if (made.value().width <= 0 || made.value().height <= 0) {
    return Result<TexturePtr>::Fail("texture '" + name + "': empty image");
  }
  TexturePtr tex = std::make_shared<const ImageTexture>(made.take());
  lib.cache[key] = tex;
  return tex;
}

std::vector<std::string> TextureLibrary::Names() {
  std::vector<std::string> names;
  for (const auto& [name, gen] : Lib().generators) names.push_back(name);
  return names;
}

// Textures still held elsewhere survive this; a later Get makes a separate copy.
void TextureLibrary::ClearCache() { Lib().cache.clear(); }

}  // namespace zx
