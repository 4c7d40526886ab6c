#pragma once

// Turning a video's 24-bit frames into 8-bit images: each pixel to the
// nearest colour of the game palette through a table of every 15-bit
// colour, or dithered to an own colour cube.

#include <cstdint>
#include <vector>

#include "formats/palette.h"

namespace tolvaran {

// The nearest palette index among 1..255 for every 15-bit colour.
std::vector<std::uint8_t> video_build_rgb555_table(const Palette& palette);
void video_map_rgb24_table(const std::uint8_t* rgb, std::size_t pixels,
                           const std::vector<std::uint8_t>& table, std::uint8_t* out);
// Ordered dithering to the own palette's 6 x 7 x 6 cube.
void video_dither_rgb24(const std::uint8_t* rgb, std::size_t pixels, std::uint64_t width, std::uint8_t* out);

// The ways of converting a frame: plain code, AVX2, and AVX-512 with byte
// permutes (which looks up only the pixels whose colour differs from their
// left neighbour's). The functions above take the fastest the processor
// runs; tests run each of `video_kernels` and expect the same images. A
// kernel the processor lacks falls back to plain code.
enum class VideoKernel { plain, avx2, avx512 };
std::vector<VideoKernel> video_kernels();
void video_map_rgb24_table(const std::uint8_t* rgb, std::size_t pixels,
                           const std::vector<std::uint8_t>& table, std::uint8_t* out, VideoKernel kernel);
void video_dither_rgb24(const std::uint8_t* rgb, std::size_t pixels, std::uint64_t width, std::uint8_t* out,
                        VideoKernel kernel);
Palette video_own_palette(const Palette& game);

}  // namespace tolvaran
