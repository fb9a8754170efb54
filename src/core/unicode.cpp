/*
 * Converts text by way of code points, with Boost.Nowide for UTF-8, UTF-16 and UTF-32 and iconv
 * for UTF-7. ToAscii and ToLower go through UTF-32 so that each step sees a whole character, not
 * one byte of it. The only state kept between calls is the locale that ToLower creates once.
 */
#include "core/unicode.h"

#include <clocale>
#include <cwctype>
#include <system_error>

#include <boost/nowide/utf/convert.hpp>
#include <iconv.h>

namespace QV::Unicode {
namespace {

template <class To, class From>
std::basic_string<To> Convert(std::basic_string_view<From> text) {
  return boost::nowide::utf::convert_string<To>(text.data(), text.data() + text.size());
}

std::string Recode(std::string text, const char* from, const char* to) {
  // UTF-7 takes up to five bytes for one, and two more to end its last run.
  std::string result(5 * text.size() + 2, '\0');
  const iconv_t converter = iconv_open(to, from);
  // iconv_open reports failure with this very pointer.
  if (converter == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
    throw std::system_error(errno, std::generic_category(), "No converter for UTF-7");
  }

  char* input = text.data();
  char* output = result.data();
  std::size_t inputLeft = text.size();
  std::size_t outputLeft = result.size();
  // The result is not examined: at a broken sequence iconv stops, and what it has written up to
  // there is kept.
  iconv(converter, &input, &inputLeft, &output, &outputLeft);
  // A call without input flushes the converter, which ends an open UTF-7 run. It must come before
  // the output is measured.
  iconv(converter, nullptr, nullptr, &output, &outputLeft);
  iconv_close(converter);
  result.resize(result.size() - outputLeft);
  return result;
}

}  // namespace

std::u16string ToUtf16(std::string_view text) { return Convert<char16_t>(text); }
std::u32string ToUtf32(std::string_view text) { return Convert<char32_t>(text); }
std::string ToUtf8(std::u32string_view text) { return Convert<char>(text); }

std::string ToAscii(std::string_view text) {
  std::string ascii;
  for (const char32_t code : ToUtf32(text)) ascii += code < 0x80 ? static_cast<char>(code) : '?';
  return ascii;
}

std::string ToLower(std::string_view text) {
  // Null when the system lacks this locale; the process's own locale then decides.
  static const locale_t neutral = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  std::u32string codes = ToUtf32(text);
  for (char32_t& code : codes) code = neutral ? towlower_l(code, neutral) : std::towlower(code);
  return ToUtf8(codes);
}

std::string ToUtf7(std::string_view text) {
  // The round trip through UTF-32 turns broken sequences into U+FFFD first, as iconv would stop at
  // them.
  return Recode(ToUtf8(ToUtf32(text)), "UTF-8", "UTF-7");
}

std::string FromUtf7(std::string_view text) { return Recode(std::string(text), "UTF-7", "UTF-8"); }

}  // namespace QV::Unicode
