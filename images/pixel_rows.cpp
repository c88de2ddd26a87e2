#include "images/pixel_rows.h"

#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(_M_X64))
#define PIXEL_ROWS_X86 1
#include <immintrin.h>
#endif

namespace {

// The portable forms, and the tails the vector forms leave (fewer texels
// than one vector step takes).

template <uint32_t kBpp>
void SwapPortable(const uint8_t* src, uint8_t* dst, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i, src += kBpp, dst += kBpp) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
    if (kBpp == 4) dst[3] = src[3];
  }
}

template <int C>
void HalveBoxPortable(const uint8_t* a, const uint8_t* b, uint8_t* out, uint32_t texels) {
  for (uint32_t x = 0; x < texels; ++x, a += 2 * C, b += 2 * C, out += C)
    for (int k = 0; k < C; ++k)
      out[k] = static_cast<uint8_t>((a[k] + a[C + k] + b[k] + b[C + k] + 2) >> 2);
}

template <int C>
void HalveLinePortable(const uint8_t* in, uint8_t* out, uint32_t texels) {
  for (uint32_t x = 0; x < texels; ++x, in += 2 * C, out += C)
    for (int k = 0; k < C; ++k) out[k] = static_cast<uint8_t>((in[k] + in[C + k]) >> 1);
}

#ifdef PIXEL_ROWS_X86

// The halving filters put the same channel of two neighbouring texels side
// by side with one byte shuffle; _mm_maddubs_epi16 against ones then adds
// each pair into 16 bits (at most 2 x 255, no saturation), the second row's
// pairs are added (at most 4 x 255), and the sums are rounded and shifted in
// 16 bits before being packed back to bytes.
#define SSSE3_FN __attribute__((target("ssse3")))

SSSE3_FN inline __m128i Load(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The byte orders the shuffles use, one table each for the SSSE3 steps and
// both 128-bit halves of the AVX2 steps (-1: a zero byte).
// Neighbouring 4-byte texels' channels side by side.
alignas(16) constexpr int8_t kPairs4[16] = {0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15};
// The channels of the first two and of the next two 3-byte texel pairs of a
// 24-byte run, read at 0 and at 8.
alignas(16) constexpr int8_t kFirst3[16] = {0, 3, 1, 4, 2, 5, 6, 9, 7, 10, 8, 11, -1, -1, -1, -1};
alignas(16) constexpr int8_t kSecond3[16] = {4,  7,  5,  8,  6,  9,  10, 13,
                                             11, 14, 12, 15, -1, -1, -1, -1};
// [6 bytes, 2 zero, 6 bytes, 2 zero] closed up to 12 bytes.
alignas(16) constexpr int8_t kClose3[16] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1};
// B, G, R (A) to R, G, B (A): 4 pixels of 4 bytes, or 5 of 3 and one byte kept.
alignas(16) constexpr int8_t kSwap4[16] = {2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15};
alignas(16) constexpr int8_t kSwap3[16] = {2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15};

SSSE3_FN inline __m128i Order(const int8_t (&bytes)[16]) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
}

SSSE3_FN inline void Store(uint8_t* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Pairs of neighbouring texels along the 16 bytes at `p` summed per channel,
// in 16 bits, under the byte order `pairs`.
SSSE3_FN inline __m128i PairSums(const uint8_t* p, __m128i pairs) {
  return _mm_maddubs_epi16(_mm_shuffle_epi8(Load(p), pairs), _mm_set1_epi8(1));
}

// Box sums of rows a and b (kBox), or the line's pair sums, rounded as the
// filter rounds: (s + 2) >> 2 for four texels, s >> 1 for two.
template <bool kBox>
SSSE3_FN inline __m128i Level(const uint8_t* a, const uint8_t* b, std::size_t at, __m128i pairs) {
  if (!kBox) return _mm_srli_epi16(PairSums(a + at, pairs), 1);
  const __m128i sums = _mm_add_epi16(PairSums(a + at, pairs), PairSums(b + at, pairs));
  return _mm_srli_epi16(_mm_add_epi16(sums, _mm_set1_epi16(2)), 2);
}

// Four bytes per texel: 8 input texels (32 bytes of each row) make 4 output
// texels (16 bytes); then 4 make 2; a last texel is left to the portable form.
template <bool kBox>
SSSE3_FN void HalveRgba(const uint8_t* a, const uint8_t* b, uint8_t* out, uint32_t texels) {
  const __m128i pairs = Order(kPairs4);
  uint32_t x = 0;
  for (; x + 4 <= texels; x += 4) {
    const std::size_t at = std::size_t{x} * 8;
    Store(out + std::size_t{x} * 4,
          _mm_packus_epi16(Level<kBox>(a, b, at, pairs), Level<kBox>(a, b, at + 16, pairs)));
  }
  if (x + 2 <= texels) {
    const __m128i v = Level<kBox>(a, b, std::size_t{x} * 8, pairs);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + std::size_t{x} * 4), _mm_packus_epi16(v, v));
    x += 2;
  }
  if (x < texels) {
    const std::size_t in = std::size_t{x} * 8;
    if (kBox)
      HalveBoxPortable<4>(a + in, b + in, out + std::size_t{x} * 4, texels - x);
    else
      HalveLinePortable<4>(a + in, out + std::size_t{x} * 4, texels - x);
  }
}

// Three bytes per texel: 8 input texels (24 bytes of each row) make 4 output
// texels (12 bytes). The 24 bytes are read as two 16-byte loads, at 0 and at
// 8, which end inside the 24, so nothing past the rows is read. Each load
// gives 6 sums (two texels), packed to [6 bytes, 2 zero, 6 bytes, 2 zero]
// and closed up to 12 bytes. The 16-byte store's last 4 bytes belong to the
// next texels, which are written after it; where the row has fewer than two
// more texels the 12 bytes are stored as 8 and 4. Fewer than 4 texels are
// left to the portable form.
template <bool kBox>
SSSE3_FN void HalveRgb(const uint8_t* a, const uint8_t* b, uint8_t* out, uint32_t texels) {
  const __m128i first = Order(kFirst3), second = Order(kSecond3), close = Order(kClose3);
  uint32_t x = 0;
  for (; x + 4 <= texels; x += 4) {
    const std::size_t at = std::size_t{x} * 6;
    const __m128i v = _mm_shuffle_epi8(
        _mm_packus_epi16(Level<kBox>(a, b, at, first), Level<kBox>(a, b, at + 8, second)), close);
    uint8_t* o = out + std::size_t{x} * 3;
    if (x + 6 <= texels) {
      Store(o, v);
    } else {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(o), v);
      const uint32_t last = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
      std::memcpy(o + 8, &last, 4);
    }
  }
  if (x < texels) {
    const std::size_t in = std::size_t{x} * 6;
    if (kBox)
      HalveBoxPortable<3>(a + in, b + in, out + std::size_t{x} * 3, texels - x);
    else
      HalveLinePortable<3>(a + in, out + std::size_t{x} * 3, texels - x);
  }
}

// Four bytes per pixel: one shuffle per 4 pixels.
SSSE3_FN void SwapRgba(const uint8_t* src, uint8_t* dst, std::size_t count) {
  const __m128i order = Order(kSwap4);
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    Store(dst + i * 4, _mm_shuffle_epi8(Load(src + i * 4), order));
    Store(dst + i * 4 + 16, _mm_shuffle_epi8(Load(src + i * 4 + 16), order));
  }
  for (; i + 4 <= count; i += 4) Store(dst + i * 4, _mm_shuffle_epi8(Load(src + i * 4), order));
  SwapPortable<4>(src + i * 4, dst + i * 4, count - i);
}

// Three bytes per pixel: each 16-byte load and store moves 5 whole pixels
// (15 bytes) and steps on by 15. The 16th byte stored is the first byte of
// the next pixel, written properly by the next step or the tail, so a step
// runs only while at least 6 pixels remain (16 bytes to read and write).
SSSE3_FN void SwapRgb(const uint8_t* src, uint8_t* dst, std::size_t count) {
  const __m128i order = Order(kSwap3);
  std::size_t i = 0;
  for (; i + 21 <= count; i += 20) {
    const std::size_t at = i * 3;
    Store(dst + at, _mm_shuffle_epi8(Load(src + at), order));
    Store(dst + at + 15, _mm_shuffle_epi8(Load(src + at + 15), order));
    Store(dst + at + 30, _mm_shuffle_epi8(Load(src + at + 30), order));
    Store(dst + at + 45, _mm_shuffle_epi8(Load(src + at + 45), order));
  }
  for (; i + 6 <= count; i += 5) Store(dst + i * 3, _mm_shuffle_epi8(Load(src + i * 3), order));
  SwapPortable<3>(src + i * 3, dst + i * 3, count - i);
}

// The same with AVX2, twice the texels a step. The 256-bit shuffles and adds
// work within each 128-bit half, so each half is given the bytes the SSSE3
// step would take (two loads and an insert where the halves' bytes are not
// 16 apart), and what is left of a row goes to the SSSE3 step.
#define AVX2_FN __attribute__((target("avx2")))

AVX2_FN inline __m256i Load2(const uint8_t* low, const uint8_t* high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(Load(low)), Load(high), 1);
}

AVX2_FN inline __m256i PairSums2(__m256i bytes, __m256i pairs) {
  return _mm256_maddubs_epi16(_mm256_shuffle_epi8(bytes, pairs), _mm256_set1_epi8(1));
}

AVX2_FN inline __m256i Level2(__m256i a, __m256i b, __m256i pairs, bool box) {
  if (!box) return _mm256_srli_epi16(PairSums2(a, pairs), 1);
  const __m256i sums = _mm256_add_epi16(PairSums2(a, pairs), PairSums2(b, pairs));
  return _mm256_srli_epi16(_mm256_add_epi16(sums, _mm256_set1_epi16(2)), 2);
}

// A byte order for both 128-bit halves.
AVX2_FN inline __m256i Both(const int8_t (&bytes)[16]) {
  return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(bytes)));
}

// 16 input texels (64 bytes of each row) make 8 output texels (32 bytes).
// Each 32-byte load gives 2 + 2 output texels, one pair per half; packing two
// loads gives the 64-bit groups in the order 0, 2, 1, 3, put right by vpermq.
template <bool kBox>
AVX2_FN void HalveRgbaAvx2(const uint8_t* a, const uint8_t* b, uint8_t* out, uint32_t texels) {
  const __m256i pairs = Both(kPairs4);
  uint32_t x = 0;
  for (; x + 8 <= texels; x += 8) {
    const std::size_t at = std::size_t{x} * 8;
    const __m256i* pa = reinterpret_cast<const __m256i*>(a + at);
    const __m256i* pb = reinterpret_cast<const __m256i*>(b + at);
    const __m256i first =
        Level2(_mm256_loadu_si256(pa), kBox ? _mm256_loadu_si256(pb) : __m256i{}, pairs, kBox);
    const __m256i second = Level2(_mm256_loadu_si256(pa + 1),
                                  kBox ? _mm256_loadu_si256(pb + 1) : __m256i{}, pairs, kBox);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + std::size_t{x} * 4),
                        _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8));
  }
  if (x < texels)
    HalveRgba<kBox>(a + std::size_t{x} * 8, b + std::size_t{x} * 8, out + std::size_t{x} * 4,
                    texels - x);
}

// 16 input texels (48 bytes of each row) make 8 output texels (24 bytes):
// the low halves do what one SSSE3 step does at 0, the high halves what it
// does at 24. The two 12-byte results are stored 12 apart, the high one
// second so that it overwrites the low store's 4 spare bytes; the high
// store's own spare bytes follow the rules of the SSSE3 step.
template <bool kBox>
AVX2_FN void HalveRgbAvx2(const uint8_t* a, const uint8_t* b, uint8_t* out, uint32_t texels) {
  const __m256i first = Both(kFirst3), second = Both(kSecond3), close = Both(kClose3);
  uint32_t x = 0;
  for (; x + 8 <= texels; x += 8) {
    const std::size_t at = std::size_t{x} * 6;
    const __m256i lo = Level2(Load2(a + at, a + at + 24),
                              kBox ? Load2(b + at, b + at + 24) : __m256i{}, first, kBox);
    const __m256i hi = Level2(Load2(a + at + 8, a + at + 32),
                              kBox ? Load2(b + at + 8, b + at + 32) : __m256i{}, second, kBox);
    const __m256i v = _mm256_shuffle_epi8(_mm256_packus_epi16(lo, hi), close);
    uint8_t* o = out + std::size_t{x} * 3;
    Store(o, _mm256_castsi256_si128(v));
    const __m128i high = _mm256_extracti128_si256(v, 1);
    if (x + 10 <= texels) {
      Store(o + 12, high);
    } else {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 12), high);
      const uint32_t last = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(high, 8)));
      std::memcpy(o + 20, &last, 4);
    }
  }
  if (x < texels)
    HalveRgb<kBox>(a + std::size_t{x} * 6, b + std::size_t{x} * 6, out + std::size_t{x} * 3,
                   texels - x);
}

// Four bytes per pixel, 8 pixels a shuffle.
AVX2_FN void SwapRgbaAvx2(const uint8_t* src, uint8_t* dst, std::size_t count) {
  const __m256i order = Both(kSwap4);
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8)
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(dst + i * 4),
        _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i * 4)),
                            order));
  SwapRgba(src + i * 4, dst + i * 4, count - i);
}

#undef AVX2_FN
#undef SSSE3_FN

#endif  // PIXEL_ROWS_X86

}  // namespace

bool PixelPathRuns(PixelPath path) {
  if (path == PixelPath::kPortable) return true;
#ifdef PIXEL_ROWS_X86
  __builtin_cpu_init();
  if (path == PixelPath::kAvx2) return __builtin_cpu_supports("avx2");
  return __builtin_cpu_supports("ssse3");
#else
  return false;
#endif
}

PixelPath FastestPixelPath() {
  static const PixelPath fastest = PixelPathRuns(PixelPath::kAvx2)    ? PixelPath::kAvx2
                                   : PixelPathRuns(PixelPath::kSsse3) ? PixelPath::kSsse3
                                                                      : PixelPath::kPortable;
  return fastest;
}

void SwapRedBlue(const uint8_t* src, uint8_t* dst, std::size_t count, uint32_t bpp,
                 PixelPath path) {
#ifdef PIXEL_ROWS_X86
  if (path != PixelPath::kPortable) {
    if (bpp == 4 && path == PixelPath::kAvx2)
      SwapRgbaAvx2(src, dst, count);
    else if (bpp == 4)
      SwapRgba(src, dst, count);
    else
      SwapRgb(src, dst, count);
    return;
  }
#endif
  (void)path;
  if (bpp == 4)
    SwapPortable<4>(src, dst, count);
  else
    SwapPortable<3>(src, dst, count);
}

namespace {

// width / 2 texels of the next level from rows a and b (kBox), or from the
// line a alone, by the form `path` names.
template <bool kBox>
void Halve(const uint8_t* a, const uint8_t* b, uint8_t* out, uint32_t texels, int components,
           PixelPath path) {
#ifdef PIXEL_ROWS_X86
  if (path == PixelPath::kAvx2) {
    if (components == 4)
      HalveRgbaAvx2<kBox>(a, b, out, texels);
    else
      HalveRgbAvx2<kBox>(a, b, out, texels);
    return;
  }
  if (path == PixelPath::kSsse3) {
    if (components == 4)
      HalveRgba<kBox>(a, b, out, texels);
    else
      HalveRgb<kBox>(a, b, out, texels);
    return;
  }
#endif
  (void)path;
  if (kBox) {
    if (components == 4)
      HalveBoxPortable<4>(a, b, out, texels);
    else
      HalveBoxPortable<3>(a, b, out, texels);
  } else {
    if (components == 4)
      HalveLinePortable<4>(a, out, texels);
    else
      HalveLinePortable<3>(a, out, texels);
  }
}

}  // namespace

void HalveBoxRow(const uint8_t* a, const uint8_t* b, uint8_t* out, uint32_t width, int components,
                 PixelPath path) {
  Halve<true>(a, b, out, width / 2, components, path);
}

void HalveLine(const uint8_t* in, uint8_t* out, uint32_t length, int components, PixelPath path) {
  Halve<false>(in, in, out, length / 2, components, path);
}
