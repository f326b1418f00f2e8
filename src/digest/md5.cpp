// The MD5 digest: the streaming core, the block transform and the text and file front ends.
#include "digest/md5.h"

#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/codepage.h"
#include "platform/plainfile.h"

namespace qv {
namespace {

constexpr std::array<std::uint32_t, 4> kInitialRegisters = {0x67452301u, 0xEFCDAB89u,
                                                           0x98BADCFEu, 0x10325476u};

// T[i]: the integer part of 4294967296 * |sin(i + 1)|.
constexpr std::array<std::uint32_t, 64> kSine = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613,
    0xFD469501, 0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193,
    0xA679438E, 0x49B40821, 0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D,
    0x02441453, 0xD8A1E681, 0xE7D3FBC8, 0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED,
    0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A, 0xFFFA3942, 0x8771F681, 0x6D9D6122,
    0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70, 0x289B7EC6, 0xEAA127FA,
    0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665, 0xF4292244,
    0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB,
    0xEB86D391};

// Shifts of each round, each used for every fourth step.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// Message word of the m-th step of a round.
constexpr int wordIndex(int round, int m) {
  switch (round) {
    case 0: return m;
    case 1: return (1 + 5 * m) % 16;
    case 2: return (5 + 3 * m) % 16;
    default: return (7 * m) % 16;
  }
}

// Closes the descriptor on every way out of the file front end.
struct FileHandle {
  int fd;
  ~FileHandle() {
    if (fd >= 0) ::close(fd);
  }
};

// Largest piece handed to MD5Update at once, whose length is a 32-bit signed count.
constexpr std::size_t kMaxPiece = std::size_t{1} << 30;

// Bytes read from the file per system call; they go through BlockBuffer 64 at a time. A system
// call for every 64 bytes would take about six times as long as the digest itself.
constexpr std::size_t kReadSize = 64 * 1024;

}  // namespace

md5::md5(std::string codePage) { setCodePage(std::move(codePage)); }

void md5::setCodePage(std::string codePage) {
  if (!codePage.empty()) codepage::resolve(codePage);  // throws for an unknown name
  codePage_ = std::move(codePage);
}

std::string md5::RegisterA() const { return std::to_string(RegisterState[0]); }
std::string md5::RegisterB() const { return std::to_string(RegisterState[1]); }
std::string md5::RegisterC() const { return std::to_string(RegisterState[2]); }
std::string md5::RegisterD() const { return std::to_string(RegisterState[3]); }

std::string md5::Md5_String_Calc(const std::string& SourceString) {
  MD5Init();
  std::vector<std::uint8_t> bytes = AnsiBytes(SourceString);
  std::span<const std::uint8_t> rest(bytes);
  do {
    std::size_t n = rest.size() < kMaxPiece ? rest.size() : kMaxPiece;
    MD5Update(static_cast<std::int32_t>(n), rest.first(n));
    rest = rest.subspan(n);
  } while (!rest.empty());
  MD5Final();
  return GetValues();
}

std::string md5::Md5_File_Calc(const std::string& Folder, const std::string& InFile) {
  // Only plain files: a folder has no bytes, and a pipe or device could block or never end.
  // No link below the folder is followed: what is digested is the file the folder holds, the
  // same file that its reader later loads.
  struct stat st;
  qv::PlainFile refusal;
  FileHandle file{qv::openPlain(Folder, InFile, st, refusal)};
  if (file.fd < 0) return {};

  MD5Init();
  std::vector<std::uint8_t> chunk(kReadSize);
  for (;;) {
    ssize_t got = ::read(file.fd, chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return {};
    }
    if (got == 0) break;
    MD5Update(static_cast<std::int32_t>(got), std::span(chunk).first(static_cast<std::size_t>(got)));
  }
  ::close(std::exchange(file.fd, -1));
  MD5Final();
  return GetValues();
}

std::string md5::GetValues() const {
  std::string text;
  text.reserve(32);
  for (std::int32_t reg : RegisterState) text += RegisterHex(reg);
  return text;
}

void md5::MD5Init() {
  ByteCount = 0;
  for (int i = 0; i < 4; ++i) RegisterState[i] = static_cast<std::int32_t>(kInitialRegisters[i]);
}

void md5::MD5Update(std::int32_t InputLen, std::span<const std::uint8_t> InputBuffer) {
  if (InputLen < 0 || static_cast<std::size_t>(InputLen) > InputBuffer.size())
    throw std::invalid_argument("MD5Update: InputLen " + std::to_string(InputLen) +
                                " outside the buffer of " + std::to_string(InputBuffer.size()) +
                                " bytes");
  std::size_t len = static_cast<std::size_t>(InputLen);
  const std::uint8_t* in = InputBuffer.data();
  std::size_t r = static_cast<std::size_t>(ByteCount % 64);
  ByteCount += len;
  if (len < 64 - r) {
    if (len) std::memcpy(BlockBuffer.data() + r, in, len);
    return;
  }
  std::size_t taken = 64 - r;
  std::memcpy(BlockBuffer.data() + r, in, taken);
  TransformBlock(BlockBuffer);
  for (; len - taken >= 64; taken += 64) {
    std::memcpy(BlockBuffer.data(), in + taken, 64);
    TransformBlock(BlockBuffer);
  }
  if (len > taken) std::memcpy(BlockBuffer.data(), in + taken, len - taken);
}

void md5::MD5Final() {
  std::uint8_t PadBuffer[73] = {0x80};
  std::uint64_t n = ByteCount;
  std::uint64_t bits = n * 8;
  std::size_t r = static_cast<std::size_t>(n % 64);
  std::size_t padLen = r < 56 ? 56 - r : 120 - r;
  MD5Update(static_cast<std::int32_t>(padLen), std::span(PadBuffer, padLen));
  for (int i = 0; i < 8; ++i) PadBuffer[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  MD5Update(8, std::span(PadBuffer, 8));
}

std::uint32_t md5::LongLeftRotate(std::uint32_t& value, std::int32_t& Bits) {
  Bits %= 32;  // keeps the sign: 33 -> 1, 32 -> 0, -33 -> -1
  if (Bits > 0) value = std::rotl(value, Bits);
  return value;
}

std::vector<std::uint8_t> md5::AnsiBytes(const std::string& text) const {
  std::string bytes = codepage::toAnsi(text, codePage_);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::string md5::RegisterHex(std::int32_t reg) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::uint32_t bits = static_cast<std::uint32_t>(reg);
  std::string text(8, '0');
  for (int i = 0; i < 4; ++i) {
    std::uint32_t byte = (bits >> (8 * i)) & 0xFF;
    text[2 * i] = kDigits[byte >> 4];
    text[2 * i + 1] = kDigits[byte & 0xF];
  }
  return text;
}

void md5::RoundF(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                        std::uint32_t x, int s, std::uint32_t t) {
  a = WrapAdd(b, std::rotl(WrapAdd4(a, (b & c) | (~b & d), x, t), s));
}

void md5::RoundG(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                        std::uint32_t x, int s, std::uint32_t t) {
  a = WrapAdd(b, std::rotl(WrapAdd4(a, (b & d) | (c & ~d), x, t), s));
}

void md5::RoundH(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                        std::uint32_t x, int s, std::uint32_t t) {
  a = WrapAdd(b, std::rotl(WrapAdd4(a, b ^ c ^ d, x, t), s));
}

void md5::RoundI(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                        std::uint32_t x, int s, std::uint32_t t) {
  a = WrapAdd(b, std::rotl(WrapAdd4(a, c ^ (b | ~d), x, t), s));
}

// Unsigned 32-bit sums wrap modulo 2^32 by definition.
std::uint32_t md5::WrapAdd(std::uint32_t x, std::uint32_t y) { return x + y; }

std::uint32_t md5::WrapAdd4(std::uint32_t w, std::uint32_t x, std::uint32_t y,
                                   std::uint32_t z) {
  return w + x + y + z;
}

void md5::TransformBlock(const std::array<std::uint8_t, 64>& block) {
  std::uint32_t X[16];
  BytesToWords(64, X, block.data());
  std::uint32_t w[4];
  for (int i = 0; i < 4; ++i) w[i] = static_cast<std::uint32_t>(RegisterState[i]);

  // The 64 steps, unrolled at compile time so that every index and constant is fixed. Step m
  // of a round works on (a, b, c, d), then (d, a, b, c), (c, d, a, b), (b, c, d, a).
  auto step = [&]<int I>() {
    constexpr int round = I / 16, m = I % 16;
    constexpr int a = (4 - m % 4) % 4, b = (a + 1) % 4, c = (a + 2) % 4, d = (a + 3) % 4;
    constexpr int k = wordIndex(round, m), s = kShift[round][m % 4];
    constexpr std::uint32_t t = kSine[I];
    if constexpr (round == 0) RoundF(w[a], w[b], w[c], w[d], X[k], s, t);
    else if constexpr (round == 1) RoundG(w[a], w[b], w[c], w[d], X[k], s, t);
    else if constexpr (round == 2) RoundH(w[a], w[b], w[c], w[d], X[k], s, t);
    else RoundI(w[a], w[b], w[c], w[d], X[k], s, t);
  };
  [&]<int... I>(std::integer_sequence<int, I...>) {
    (step.template operator()<I>(), ...);
  }(std::make_integer_sequence<int, 64>{});

  for (int i = 0; i < 4; ++i)
    RegisterState[i] =
        static_cast<std::int32_t>(WrapAdd(static_cast<std::uint32_t>(RegisterState[i]), w[i]));
}

void md5::BytesToWords(int count, std::uint32_t* words, const std::uint8_t* bytes) {
  for (int k = 0; k < count / 4; ++k) {
    const std::uint8_t* p = bytes + 4 * k;
    words[k] = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
               std::uint32_t{p[3]} << 24;
  }
}

std::int32_t md5::UnsignedToSigned(double value) {
  if (!(value >= 0.0 && value <= 4294967295.0) || value != std::floor(value))
    throw std::overflow_error("UnsignedToSigned: " + std::to_string(value) +
                              " is not a whole number from 0 to 4294967295");
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

double md5::SignedToUnsigned(std::int32_t value) {
  return value < 0 ? value + 4294967296.0 : static_cast<double>(value);
}

}  // namespace qv
