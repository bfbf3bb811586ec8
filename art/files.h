#pragma once
// Writers of the two file formats the art module produces, for screenshots, tests and the web
// build's asset bundle: PNG (uncompressed, no library needed) and WAV.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "art/render.h"
#include "art/sound.h"

namespace art {

// CRC-32 (the polynomial of PNG and zip) of n bytes, continuing from crc (0 to start).
uint32_t Crc32(const uint8_t* data, std::size_t n, uint32_t crc = 0);
// Adler-32 (the checksum of a zlib stream) of n bytes.
uint32_t Adler32(const uint8_t* data, std::size_t n);

// The bytes of a PNG file of img: 8-bit RGBA, every row unfiltered, in a zlib stream of stored
// (uncompressed) deflate blocks. An empty image gives an empty vector.
std::vector<uint8_t> EncodePng(const Image& img);
// Writes EncodePng(img) to path; false when the image is empty or the file cannot be written.
bool WritePng(const Image& img, const std::string& path);

// The bytes of a 16-bit mono PCM WAV file of pcm.
std::vector<uint8_t> EncodeWav(const Pcm& pcm);
// Writes EncodeWav(pcm) to path; false when the file cannot be written.
bool WriteWav(const Pcm& pcm, const std::string& path);

}  // namespace art
