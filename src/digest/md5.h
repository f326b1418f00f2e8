// The MD5 digest of texts and files, rendered as 32 upper-case hexadecimal digits.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qv {

// One object serves the whole run; its fields keep the last digest's state between calls.
// Texts are digested as their bytes in a code page: empty means the system's ANSI code page.
class md5 {
 public:
  // Throws qv::codepage::UnknownCodePage for a code page the converter does not know.
  explicit md5(std::string codePage = {});

  // The code page for Md5_String_Calc, set once from the settings; checked here so that a bad
  // name is reported at start-up and never in the middle of a digest.
  void setCodePage(std::string codePage);
  const std::string& codePage() const { return codePage_; }

  // The registers as signed decimal text.
  std::string RegisterA() const;
  std::string RegisterB() const;
  std::string RegisterC() const;
  std::string RegisterD() const;

  // The digest of the text's bytes in the code page.
  std::string Md5_String_Calc(const std::string& SourceString);
  // The digest of the bytes of InFile, a file below Folder (InFile begins with Folder and a
  // separator), read as qv::readPlainFile reads it; empty text for a missing file, a folder or
  // anything else that is not a plain file, a symbolic link anywhere below Folder, a path that
  // leaves Folder, a file that cannot be opened, or a failed read.
  std::string Md5_File_Calc(const std::string& Folder, const std::string& InFile);

  std::string GetValues() const;
  void MD5Init();
  void MD5Final();
  // Takes the first InputLen bytes of InputBuffer; throws std::invalid_argument when InputLen
  // is negative or larger than the buffer.
  void MD5Update(std::int32_t InputLen, std::span<const std::uint8_t> InputBuffer);
  static std::uint32_t LongLeftRotate(std::uint32_t& value, std::int32_t& Bits);

 private:
  friend struct md5Inspector;  // tests look at the fields and the private helpers

  std::vector<std::uint8_t> AnsiBytes(const std::string& text) const;
  static std::string RegisterHex(std::int32_t reg);
  void TransformBlock(const std::array<std::uint8_t, 64>& block);
  static void BytesToWords(int count, std::uint32_t* words, const std::uint8_t* bytes);
  static void RoundF(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                     std::uint32_t x, int s, std::uint32_t t);
  static void RoundG(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                     std::uint32_t x, int s, std::uint32_t t);
  static void RoundH(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                     std::uint32_t x, int s, std::uint32_t t);
  static void RoundI(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                     std::uint32_t x, int s, std::uint32_t t);
  static std::uint32_t WrapAdd(std::uint32_t x, std::uint32_t y);
  static std::uint32_t WrapAdd4(std::uint32_t w, std::uint32_t x, std::uint32_t y,
                                std::uint32_t z);
  // Throws std::overflow_error outside 0 to 4294967295 (and for a fraction or NaN).
  static std::int32_t UnsignedToSigned(double value);
  static double SignedToUnsigned(std::int32_t value);

  std::array<std::int32_t, 4> RegisterState{};  // A, B, C, D, each as its bits read signed
  std::uint64_t ByteCount = 0;
  std::array<std::uint8_t, 64> BlockBuffer{};
  std::string codePage_;
};

}  // namespace qv
