/*
 * Draws palette-indexed pictures in an SDL window with OpenGL 3.3 core. create builds the window,
 * the context, one shader program, a 256×1 palette texture and two view buffers. set_layers,
 * update_layer and upload_overlay_image keep 8-bit index textures in step with the caller's
 * canvases, and upload_palette alone fills the palette texture. render clears the window, then
 * draws the chosen layer and, when there is one, the overlay. Each is a single window-covering
 * triangle whose fragment shader turns a window pixel into a picture index and the index into a
 * palette colour.
 */
#include "app/platform/gl_presenter.h"

#include <algorithm>

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

namespace tolvaran {

namespace {

// With no vertex buffer, gl_VertexID 0, 1 and 2 give p = (0,0), (2,0) and (0,2), so clip positions
// (-1,-1), (3,-1) and (-1,3): one triangle that contains the whole [-1,1] square.
constexpr const char* kVertexShader = R"(#version 330 core
// One triangle that covers the whole window.
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(2.0 * p - 1.0, 0.0, 1.0);
}
)";

// The picture pixel is floor(origin + window position / scale): at scale 2 and origin (-40.5,
// -13), window centre (40.5, 0.5) gives (-21, -13). Outside the picture the tile repeats from
// tile_origin by a floored modulo, so a 5-wide tile at q = -7 gives r = -7 - 5·floor(-1.4) = 3;
// min() keeps r below the tile size under float rounding. With overlay above 0.5, the outside and
// index 0 are discarded so the layer shows through.
constexpr const char* kFragmentShader = R"(#version 330 core
// Window positions from the top-left corner, pixel centres at .5.
layout(origin_upper_left) in vec4 gl_FragCoord;
uniform usampler2D indices;
uniform sampler2D palette;
uniform usampler2D tile;
layout(std140) uniform View {
  vec2 origin;
  vec2 size;
  float scale;
  float overlay;
  vec2 tile_origin;
} view;
out vec4 colour;
void main() {
  vec2 p = floor(view.origin + gl_FragCoord.xy / view.scale);
  uint index;
  if (p.x < 0.0 || p.y < 0.0 || p.x >= view.size.x || p.y >= view.size.y) {
    if (view.overlay > 0.5) discard;
    vec2 t = vec2(textureSize(tile, 0));
    vec2 q = p - view.tile_origin;
    vec2 r = min(q - t * floor(q / t), t - 1.0);
    index = texelFetch(tile, ivec2(r), 0).r;
  } else {
    index = texelFetch(indices, ivec2(p), 0).r;
    if (view.overlay > 0.5 && index == 0u) discard;
  }
  colour = texelFetch(palette, ivec2(int(index), 0), 0);
}
)";

// Binding point for the View block, used in turn by both view buffers. The block's std140 layout
// is eight floats in order (origin, size, scale, overlay, tile_origin), and render copies a
// ViewUniform whole into it, so the struct's fields must keep that order.
constexpr GLuint kViewBinding = 0;

tl::expected<GLuint, std::string> compile(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    return tl::unexpected(fmt::format("shader: {}", log));
  }
  return shader;
}

// A texture of 8-bit indices, nearest sampling, written with its pixels.
GLuint index_texture(std::uint32_t width, std::uint32_t height, const std::uint8_t* pixels) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // GL_R8UI is an integer format read through usampler2D with texelFetch; it cannot be filtered
  // linearly, so nearest filtering and a single level make the texture complete without mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  // Rows are packed byte to byte: a 5-pixel-wide tile has 5-byte rows, which the default 4-byte
  // alignment would misread.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8UI, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
               GL_RED_INTEGER, GL_UNSIGNED_BYTE, pixels);
  // The texture stays bound on whichever unit is active; render rebinds every unit it samples each
  // frame, so the leftover binding never reaches a frame.
  return texture;
}

}  // namespace

tl::expected<std::unique_ptr<GlPresenter>, std::string> GlPresenter::create(int width, int height, bool hidden) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 0);
  std::unique_ptr<GlPresenter> p(new GlPresenter());
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  p->window_ = SDL_CreateWindow("tolvaran", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (p->window_ == nullptr) return tl::unexpected(fmt::format("create window: {}", SDL_GetError()));
  p->context_ = SDL_GL_CreateContext(p->window_);
  if (p->context_ == nullptr) return tl::unexpected(fmt::format("no GPU adapter ({})", SDL_GetError()));
  // epoxy gives the version as major×10+minor, so 33 is 3.3; an older context gets the same
  // message as no context.
  if (epoxy_gl_version() < 33) return tl::unexpected(std::string("no GPU adapter"));
  SDL_GL_SetSwapInterval(0);

  auto vs = compile(GL_VERTEX_SHADER, kVertexShader);
  if (!vs) return tl::unexpected(vs.error());
  auto fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (!fs) return tl::unexpected(fs.error());
  p->program_ = glCreateProgram();
  glAttachShader(p->program_, *vs);
  glAttachShader(p->program_, *fs);
  glLinkProgram(p->program_);
  glDeleteShader(*vs);
  glDeleteShader(*fs);
  GLint linked = 0;
  glGetProgramiv(p->program_, GL_LINK_STATUS, &linked);
  if (!linked) return tl::unexpected(std::string("shader: the program does not link"));
  glUseProgram(p->program_);
  // Sampler units: indices on 0, palette on 1, tile on 3; render binds its textures to these same
  // units.
  glUniform1i(glGetUniformLocation(p->program_, "indices"), 0);
  glUniform1i(glGetUniformLocation(p->program_, "palette"), 1);
  glUniform1i(glGetUniformLocation(p->program_, "tile"), 3);
  glUniformBlockBinding(p->program_, glGetUniformBlockIndex(p->program_, "View"), kViewBinding);
  // An empty vertex array: the core profile needs one bound to draw, and the vertex shader reads
  // no attributes.
  glGenVertexArrays(1, &p->vertex_array_);

  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  p->max_texture_size_ = static_cast<std::uint32_t>(std::max(max_size, 0));

  glGenTextures(1, &p->palette_);
  glBindTexture(GL_TEXTURE_2D, p->palette_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Each draw gets its own buffer, so writing the overlay's view does not change the buffer the
  // layer draw was given.
  for (GLuint* buffer : {&p->view_buffer_, &p->overlay_view_buffer_}) {
    glGenBuffers(1, buffer);
    glBindBuffer(GL_UNIFORM_BUFFER, *buffer);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(ViewUniform), nullptr, GL_DYNAMIC_DRAW);
  }
  const std::uint8_t zero = 0;
  // A 1×1 tile of index 0 for the overlay draw, whose shader discards every outside pixel before
  // it would read a tile.
  p->default_tile_ = index_texture(1, 1, &zero);
  return p;
}

GlPresenter::~GlPresenter() {
  for (auto& [name, cursor] : cursors_) SDL_FreeCursor(cursor);
  // GL objects can be deleted only while their context exists, so they go before
  // SDL_GL_DeleteContext, and the window after it.
  if (context_ != nullptr) {
    for (Layer& layer : layers_) delete_layer(layer);
    if (has_overlay_) glDeleteTextures(1, &overlay_);
    glDeleteTextures(1, &palette_);
    glDeleteTextures(1, &default_tile_);
    glDeleteBuffers(1, &view_buffer_);
    glDeleteBuffers(1, &overlay_view_buffer_);
    glDeleteVertexArrays(1, &vertex_array_);
    glDeleteProgram(program_);
    SDL_GL_DeleteContext(context_);
  }
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

WindowSize GlPresenter::inner_size() const {
  int w = 1, h = 1;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  // The drawable size in pixels, each side at least 1, so a minimised window still gives a usable
  // viewport and frame size.
  return {static_cast<std::uint32_t>(std::max(w, 1)), static_cast<std::uint32_t>(std::max(h, 1))};
}

double GlPresenter::scale_factor() const {
  int w = 1, h = 1;
  SDL_GetWindowSize(window_, &w, &h);
  // Drawable pixels per window unit, horizontally: a 1280-unit window with a 2560-pixel drawable
  // gives 2.0; a zero width gives 1.0.
  return w > 0 ? static_cast<double>(inner_size().width) / w : 1.0;
}

void GlPresenter::set_title(std::string_view title) { SDL_SetWindowTitle(window_, std::string(title).c_str()); }

bool GlPresenter::add_cursor(std::string_view name, const CursorImage& image) {
  if (!cursor_image_usable(image)) return false;
  // The surface wraps the image's bytes without copying them, with rows of width×4 bytes; SDL
  // takes a non-const pointer, hence the const_cast.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(image.rgba.data()), static_cast<int>(image.width), static_cast<int>(image.height), 32,
      static_cast<int>(image.width * 4), SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return false;
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.hotspot_x, image.hotspot_y);
  SDL_FreeSurface(surface);
  if (cursor == nullptr) return false;
  auto [it, inserted] = cursors_.try_emplace(std::string(name), cursor);
  if (!inserted) {
    SDL_FreeCursor(it->second);
    it->second = cursor;
  }
  return true;
}

void GlPresenter::show_cursor(std::string_view name) {
  auto it = cursors_.find(name);
  SDL_SetCursor(it != cursors_.end() ? it->second : SDL_GetDefaultCursor());
}

tl::expected<GlPresenter::Layer, std::string> GlPresenter::create_gpu_layer(std::size_t index, const Canvas& canvas,
                                                                            const std::vector<TileDescriptor>& tiles) {
  if (auto error = texture_size_error(canvas, max_texture_size_)) return tl::unexpected(*error);
  if (!canvas_is_consistent(canvas) || canvas.width == 0 || canvas.height == 0) {
    return tl::unexpected(std::string("an empty or inconsistent picture"));
  }
  // Every refusal above comes before any texture is made, so an error return leaves nothing to
  // delete. The tile is used only with a descriptor at this index, pixels, non-zero sides, exactly
  // width×height bytes (a 64-bit product, so it cannot overflow) and sides within the GPU limit.
  // Otherwise a 1×1 tile of index 0 fills the area around the picture, and the tile origin stays
  // 0.
  Layer layer;
  const TileDescriptor* tile = index < tiles.size() ? &tiles[index] : nullptr;
  if (tile != nullptr && tile->pixels && tile->width > 0 && tile->height > 0 &&
      tile->pixels->size() == std::uint64_t{tile->width} * tile->height && tile->width <= max_texture_size_ &&
      tile->height <= max_texture_size_) {
    layer.tile = index_texture(tile->width, tile->height, tile->pixels->data());
    layer.tile_origin_x = static_cast<float>(tile->origin_x);
    layer.tile_origin_y = static_cast<float>(tile->origin_y);
  } else {
    const std::uint8_t zero = 0;
    layer.tile = index_texture(1, 1, &zero);
  }
  layer.width = static_cast<std::uint32_t>(canvas.width);
  layer.height = static_cast<std::uint32_t>(canvas.height);
  layer.battlefield = index_texture(layer.width, layer.height, canvas.pixels.data());
  return layer;
}

void GlPresenter::delete_layer(Layer& layer) {
  glDeleteTextures(1, &layer.battlefield);
  glDeleteTextures(1, &layer.tile);
}

tl::expected<void, std::string> GlPresenter::set_layers(const std::vector<Canvas>& canvases,
                                                        const std::vector<TileDescriptor>& tiles) {
  // All or nothing: new layers are built aside, and a failure deletes those built so far and
  // leaves layers_ as it was. The old layers are deleted only once every new one exists; an empty
  // list leaves no layers, so render shows black.
  std::vector<Layer> layers;
  for (std::size_t i = 0; i < canvases.size(); ++i) {
    auto layer = create_gpu_layer(i, canvases[i], tiles);
    if (!layer) {
      for (Layer& made : layers) delete_layer(made);
      return tl::unexpected(layer.error());
    }
    layers.push_back(*layer);
  }
  for (Layer& old : layers_) delete_layer(old);
  layers_ = std::move(layers);
  return {};
}

void GlPresenter::update_layer(std::size_t index, const Canvas& canvas) {
  // Silently ignored: an index without a layer, an inconsistent canvas, or a new size, which needs
  // set_layers. Otherwise the whole texture is rewritten in place.
  if (index >= layers_.size() || !canvas_is_consistent(canvas)) return;
  Layer& layer = layers_[index];
  if (canvas.width != layer.width || canvas.height != layer.height) return;
  glBindTexture(GL_TEXTURE_2D, layer.battlefield);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(layer.width), static_cast<GLsizei>(layer.height),
                  GL_RED_INTEGER, GL_UNSIGNED_BYTE, canvas.pixels.data());
}

void GlPresenter::upload_overlay_image(const Canvas* image) {
  // The old overlay goes first; a null, inconsistent, empty or oversize image leaves none, and
  // render then skips the overlay draw.
  if (has_overlay_) glDeleteTextures(1, &overlay_);
  has_overlay_ = false;
  if (image == nullptr || !canvas_is_consistent(*image) || image->width == 0 || image->height == 0 ||
      image->width > max_texture_size_ || image->height > max_texture_size_) {
    return;
  }
  overlay_ = index_texture(static_cast<std::uint32_t>(image->width), static_cast<std::uint32_t>(image->height),
                           image->pixels.data());
  has_overlay_ = true;
}

void GlPresenter::upload_palette(const Palette& palette) {
  // 768 RGB bytes become 256 opaque RGBA texels: index 2 reads rgb[6], rgb[7] and rgb[8] and gets
  // alpha 255.
  std::uint8_t rgba[1024];
  for (int i = 0; i < 256; ++i) {
    rgba[i * 4] = palette.rgb[static_cast<std::size_t>(i * 3)];
    rgba[i * 4 + 1] = palette.rgb[static_cast<std::size_t>(i * 3 + 1)];
    rgba[i * 4 + 2] = palette.rgb[static_cast<std::size_t>(i * 3 + 2)];
    rgba[i * 4 + 3] = 255;
  }
  glBindTexture(GL_TEXTURE_2D, palette_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void GlPresenter::resize(WindowSize) {
  // The default framebuffer follows the window; the viewport is set per frame.
}

void GlPresenter::render(std::size_t level, const ViewUniform& layer_view, const ViewUniform& overlay_view) {
  const WindowSize size = inner_size();
  glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
  // No sRGB conversion and no blending: palette bytes reach the framebuffer unchanged, so
  // read_pixels can match a reference frame byte for byte.
  glDisable(GL_FRAMEBUFFER_SRGB);
  glDisable(GL_BLEND);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (level >= layers_.size()) return;
  glUseProgram(program_);
  glBindVertexArray(vertex_array_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, palette_);

  const Layer& layer = layers_[level];
  // The layer's own tile origin replaces the caller's, so the tile lines up with its descriptor.
  ViewUniform view = layer_view;
  view.tile_origin_x = layer.tile_origin_x;
  view.tile_origin_y = layer.tile_origin_y;
  glBindBuffer(GL_UNIFORM_BUFFER, view_buffer_);
  glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof view, &view);
  glBindBufferBase(GL_UNIFORM_BUFFER, kViewBinding, view_buffer_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, layer.battlefield);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, layer.tile);
  glDrawArrays(GL_TRIANGLES, 0, 3);

  // The overlay's outside and its index-0 pixels are discarded only when overlay_view's overlay
  // value is above 0.5, so the caller must set it.
  if (has_overlay_) {
    glBindBuffer(GL_UNIFORM_BUFFER, overlay_view_buffer_);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof overlay_view, &overlay_view);
    glBindBufferBase(GL_UNIFORM_BUFFER, kViewBinding, overlay_view_buffer_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, overlay_);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, default_tile_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
}

void GlPresenter::draw(std::size_t level, const ViewUniform& layer_view, const ViewUniform& overlay_view) {
  render(level, layer_view, overlay_view);
  SDL_GL_SwapWindow(window_);
}

// Reads the back buffer as render left it, so the call belongs between render and a swap. GL
// returns rows bottom first; in a 200-row frame, output row 0 is GL row 199.
std::vector<std::uint8_t> GlPresenter::read_pixels() const {
  const WindowSize size = inner_size();
  const std::size_t row = std::size_t{size.width} * 4;
  std::vector<std::uint8_t> bottom_up(row * size.height);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height), GL_RGBA, GL_UNSIGNED_BYTE,
               bottom_up.data());
  std::vector<std::uint8_t> top_down(bottom_up.size());
  for (std::uint32_t y = 0; y < size.height; ++y) {
    std::copy_n(&bottom_up[(size.height - 1 - y) * row], row, &top_down[y * row]);
  }
  return top_down;
}

void GlPresenter::finish() const { glFinish(); }

}  // namespace tolvaran
