// Composite formatter: pattern parsing, standard and custom numeric formats on exact decimal digits.
// No heap use beyond growing the output string.
#include "framework/string_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/errors.h"

namespace Lumora::Detail {
namespace {

// Turns a composite pattern and its arguments into text appended to a caller's string. FormatTo
// walks the pattern and FormatValue picks a formatter by the argument's kind. Finite numbers, hex
// output aside, become a Decimal, which the Layout functions then print. Rounding is done on the
// Decimal before layout, because fixed layout simply cuts the digits it is not asked for. No state
// is shared between calls; errors leave as FormatException, and text appended before the error
// stays in the output.
constexpr const char* BadPattern = "Input string was not in a correct format.";
constexpr const char* BadIndex =
    "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
// Raised when a letter with optional digits is not supported for the argument's kind, such as Q on
// an integer or D on a double. Other unknown text is taken as a custom pattern and does not reach
// this error.
constexpr const char* BadSpecifier = "Format specifier was invalid.";

// [SECTION] Decimal digits

// value = 0.d1 d2 ... dn × 10^Scale; no leading zeros, no trailing zeros; zero has Count 0 and Scale 0.
struct Decimal {
  bool Negative = false;
  int Scale = 0;
  int Count = 0;
  std::array<char, 820> Digits{};  // enough for every digit of a double's exact expansion

  // Positions outside the held digits read as '0', so layout loops may start before the first
  // digit or run past the last. 1200 is held as "12" with Scale 4, and At(2) and At(3) supply its
  // zeros.
  char At(int i) const { return i >= 0 && i < Count ? Digits[static_cast<std::size_t>(i)] : '0'; }
  bool IsZero() const { return Count == 0; }

  void Trim() {
    while (Count > 0 && Digits[static_cast<std::size_t>(Count - 1)] == '0') --Count;
    // Zero has a single form, so a value rounded away to nothing must not keep its old Scale, or
    // LayoutFixed would print one '0' per integer position. Negative is left alone, which is how
    // "-0.00" can appear.
    if (Count == 0) Scale = 0;
  }

  // Keeps `keep` significant digits, rounding half up on the digits held (away from zero).
  void RoundTo(int keep) {
    if (keep >= Count) return;
    // A negative `keep` puts the rounding position at least one place above the first digit, so
    // the value is below a tenth of the rounding unit and becomes zero. With `keep` 0 the first
    // digit still decides, and 0.6 can round up to 1.
    if (keep < 0) {
      Count = 0;
      Scale = 0;
      return;
    }
    const bool up = Digits[static_cast<std::size_t>(keep)] >= '5';
    Count = keep;
    if (up) {
      // Carries through trailing nines, which are dropped rather than turned into zeros. If all
      // kept digits are nines, or none are kept, the result is a single 1 one place higher: 9.96
      // kept to 2 digits is "99" with Scale 1 and becomes "1" with Scale 2, that is 10.
      int i = Count - 1;
      while (i >= 0 && Digits[static_cast<std::size_t>(i)] == '9') --i;
      if (i < 0) {
        Digits[0] = '1';
        Count = 1;
        ++Scale;
      } else {
        ++Digits[static_cast<std::size_t>(i)];
        Count = i + 1;
      }
    }
    Trim();
  }
};

void FromUnsigned(Decimal& d, std::uint64_t magnitude, bool negative) {
  d.Negative = negative;
  char buf[24] = {};
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude);
  (void)ec;
  const int n = static_cast<int>(end - buf);
  if (magnitude == 0) {
    d.Count = 0;
    d.Scale = 0;
    return;
  }
  std::memcpy(d.Digits.data(), buf, static_cast<std::size_t>(n));
  d.Count = n;
  // Scale must be taken from the full digit count before Trim drops trailing zeros: 1200 ends as
  // "12" with Scale 4. Trim changes Scale only when no digit is left.
  d.Scale = n;
  d.Trim();
}

void FromSigned(Decimal& d, std::int64_t v) {
  const bool neg = v < 0;
  // Negating in unsigned arithmetic is defined for the smallest int64 as well, where -v would
  // overflow; it gives the magnitude 9223372036854775808.
  const std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  FromUnsigned(d, mag, neg);
}

// Parses "d.ddde±x" (printf or to_chars scientific output) of a non-negative finite value.
void FromScientificText(Decimal& d, const char* text, std::size_t len) {
  d.Count = 0;
  std::size_t i = 0;
  for (; i < len && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] >= '0' && text[i] <= '9' && static_cast<std::size_t>(d.Count) < d.Digits.size()) {
      d.Digits[static_cast<std::size_t>(d.Count++)] = text[i];
    }
  }
  int exponent = 0;
  if (i < len) {
    ++i;
    const char* b = text + i;
    // std::from_chars accepts a leading '-' but not a '+', so the plus sign has to be skipped or
    // the exponent would stay 0.
    if (*b == '+') ++b;
    std::from_chars(b, text + len, exponent);
  }
  // Drop leading zeros (only "0.000e+00" has them).
  int lead = 0;
  while (lead < d.Count && d.Digits[static_cast<std::size_t>(lead)] == '0') ++lead;
  if (lead == d.Count) {
    d.Count = 0;
    d.Scale = 0;
    return;
  }
  // The text has one digit before its point while Decimal has none, hence the extra one:
  // "1.25e+02" gives the digits 125 and Scale 3, read as 0.125 × 10^3.
  d.Scale = exponent + 1;
  d.Trim();
}

// Shortest digits that read back as the same value (float precision for floats).
void FromShortest(Decimal& d, double v, bool isFloat) {
  d.Negative = std::signbit(v);
  const double a = std::fabs(v);
  char buf[64];
  // The cast back to float matters: to_chars then looks for the fewest digits that identify the
  // float. For 0.1f that is 0.1, while the same value printed as a double would need many more
  // digits.
  std::to_chars_result r =
      isFloat ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(a), std::chars_format::scientific)
              : std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
  FromScientificText(d, buf, static_cast<std::size_t>(r.ptr - buf));
}

// Exact value rounded half away from zero to `keep` significant digits (keep may be ≤ 0).
// First tries 40 printed digits; only a possible exact tie needs the full expansion.
void FromExact(Decimal& d, double v, int keep) {
  d.Negative = std::signbit(v);
  const double a = std::fabs(v);
  if (a == 0.0) {
    d.Count = 0;
    d.Scale = 0;
    return;
  }
  char buf[840];
  // Precision 39 prints 40 significant digits, which leaves at least two digits past the kept
  // ones. Larger requests go straight to 801 digits, more than the 767 a double can need, and
  // still fit both `buf` and Digits.
  const bool shortPath = keep + 2 < 40;
  const int precision = shortPath ? 39 : 800;
  int n = std::snprintf(buf, sizeof buf, "%.*e", precision, a);
  FromScientificText(d, buf, static_cast<std::size_t>(n));
  // After trimming, Count == keep + 1 means that the digit 5 is followed only by zeros in the
  // printed text. That 5 may itself come from snprintf rounding up a tail such as 4999…, and
  // rounding it again would push the value the wrong way.
  if (shortPath && keep >= 0 && keep < d.Count && d.Digits[static_cast<std::size_t>(keep)] == '5' &&
      d.Count == keep + 1) {
    // "…5000…" in 40 digits: may be an exact tie or just below; decide on every digit.
    n = std::snprintf(buf, sizeof buf, "%.*e", 800, a);
    FromScientificText(d, buf, static_cast<std::size_t>(n));
  }
  d.RoundTo(keep);
}

// [SECTION] Layouts

void AppendDigitsGrouped(std::string& out, const Decimal& d, int intDigits, bool group) {
  for (int i = 0; i < intDigits; ++i) {
    out += d.At(i);
    const int left = intDigits - 1 - i;
    // The comma depends on how many integer digits are still to come, so it never trails the last
    // one: in 1234567 it follows the 1 with six left and the 4 with three left.
    if (group && left > 0 && left % 3 == 0) out += ',';
  }
}

// Fixed point: integer part ("0" when empty), then `frac` fraction digits.
void LayoutFixed(std::string& out, const Decimal& d, int frac, bool group) {
  if (d.Scale > 0) {
    AppendDigitsGrouped(out, d, d.Scale, group);
  } else {
    out += '0';
  }
  if (frac > 0) {
    out += '.';
    for (int i = 0; i < frac; ++i) out += d.At(d.Scale + i);
  }
}

void AppendExponent(std::string& out, int exponent, char expChar, int minDigits, bool plusSign) {
  out += expChar;
  if (exponent < 0) {
    out += '-';
    exponent = -exponent;
  } else if (plusSign) {
    out += '+';
  }
  char buf[12];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, exponent);
  (void)ec;
  for (int pad = minDigits - static_cast<int>(end - buf); pad > 0; --pad) out += '0';
  out.append(buf, end);
}

// General: fixed unless the exponent is out of [−5, maxDigits), then d.dddE±xx.
void LayoutGeneral(std::string& out, const Decimal& d, int maxDigits, char expChar) {
  int digPos = d.Scale;
  bool scientific = false;
  // Scale is one more than the printed exponent, so 0.0001 (Scale -3) stays fixed and 0.00001
  // (Scale -4) becomes 1E-05. With maxDigits 15, 1e14 has Scale 15 and stays fixed, while 1e15 has
  // Scale 16 and switches. Zero always stays fixed.
  if (!d.IsZero() && (digPos > maxDigits || digPos < -3)) {
    digPos = 1;
    scientific = true;
  }
  int i = 0;
  if (digPos > 0) {
    for (; i < digPos; ++i) out += d.At(i);
  } else {
    out += '0';
  }
  if (i < d.Count || digPos < 0) {
    out += '.';
    // A negative digit position stands for zeros between the point and the first digit: Scale -3
    // writes three of them, giving 0.0001.
    for (int z = digPos; z < 0; ++z) out += '0';
    for (; i < d.Count; ++i) out += d.At(i);
  }
  if (scientific) AppendExponent(out, d.Scale - 1, expChar, 2, true);
}

void LayoutScientific(std::string& out, const Decimal& d, int frac, char expChar) {
  out += d.IsZero() ? '0' : d.At(0);
  if (frac > 0) {
    out += '.';
    for (int i = 1; i <= frac; ++i) out += d.At(i);
  }
  AppendExponent(out, d.IsZero() ? 0 : d.Scale - 1, expChar, 3, true);
}

// [SECTION] Custom numeric formats ("00", "0.0", "#,##0", "0%", "#;(#);zero")

// Splits on ';' outside quotes and escapes.
int SplitSections(std::string_view f, std::array<std::string_view, 3>& out) {
  int n = 0;
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\\') {
      ++i;
    } else if (c == '\'' || c == '"') {
      // Only the first two separators split, so the result fits the three slots and a later ';'
      // stays in the third section as literal text. The return value is at least 1, even for an
      // empty pattern.
      quote = c;
    } else if (c == ';' && n < 2) {
      out[static_cast<std::size_t>(n++)] = f.substr(start, i - start);
      start = i + 1;
    }
  }
  out[static_cast<std::size_t>(n++)] = f.substr(start);
  return n;
}

struct CustomShape {
  int DigitCount = 0;   // placeholders '0' and '#'
  int DecimalPos = -1;  // placeholders before the point
  // Starts above any real placeholder index, so a pattern without a '0' compares as having no
  // forced integer digits.
  int FirstZero = 0x7FFFFFFF;
  int LastZero = 0;     // placeholder count up to and including the last '0'
  int ScaleAdjust = 0;  // powers of ten applied ('%' +2, trailing ',' −3 each)
  bool Group = false;
};

// Measures the pattern in placeholder counts before anything is printed. It must skip escapes and
// quoted text exactly as LayoutCustom does; otherwise the two passes would number the placeholders
// differently and digits would land in the wrong places.
CustomShape Analyse(std::string_view f) {
  CustomShape s;
  int thousandPos = -1;
  int thousandCount = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    switch (c) {
      case '#':
        ++s.DigitCount;
        break;
      case '0':
        if (s.FirstZero == 0x7FFFFFFF) s.FirstZero = s.DigitCount;
        ++s.DigitCount;
        s.LastZero = s.DigitCount;
        break;
      case '.':
        if (s.DecimalPos < 0) s.DecimalPos = s.DigitCount;
        break;
      case ',':
        if (s.DigitCount > 0 && s.DecimalPos < 0) {
          // Commas with no placeholder between them form one run, and thousandPos remembers where
          // the latest run stands. In "0,k" the run sits at the end of the integer part, so
          // ScaleAdjust becomes -3 and 1234567 prints as 1235k.
          if (thousandPos >= 0 && thousandPos == s.DigitCount) {
            ++thousandCount;
          } else {
            s.Group = true;
            thousandPos = s.DigitCount;
            thousandCount = 1;
          }
        }
        break;
      case '%':
        s.ScaleAdjust += 2;
        break;
      case '\\':
        ++i;
        break;
      case '\'':
      case '"': {
        const auto close = f.find(c, i + 1);
        i = close == std::string_view::npos ? f.size() : close;
        break;
      }
      default:
        break;
    }
  }
  if (s.DecimalPos < 0) s.DecimalPos = s.DigitCount;
  if (thousandPos >= 0 && thousandPos == s.DecimalPos) {
    // Commas right before the point scale by 1000 each instead of grouping.
    s.ScaleAdjust -= thousandCount * 3;
    s.Group = false;
  }
  return s;
}

void LayoutCustom(std::string& out, Decimal d, std::string_view f, bool withSign) {
  const CustomShape s = Analyse(f);
  // Zero keeps Scale 0 here, since a shifted Scale would add integer zeros to it. Scaling comes
  // before rounding, so that the rounding position matches the printed places: 0.5 with "0%"
  // becomes 50 first and is then rounded to a whole number.
  if (!d.IsZero()) d.Scale += s.ScaleAdjust;
  const int fracPlaces = s.DigitCount - s.DecimalPos;
  d.RoundTo(d.Scale + fracPlaces);

  // Integer digits: the number's own, padded to the forced zeros before the point.
  const int forcedInt = s.FirstZero < s.DecimalPos ? s.DecimalPos - s.FirstZero : 0;
  const int ownInt = std::max(0, d.Scale);
  const int intLen = std::max(ownInt, forcedInt);
  const int padInt = intLen - ownInt;
  auto intDigit = [&](int k) { return k < padInt ? '0' : d.At(k - padInt); };

  const int forcedFrac = s.LastZero > s.DecimalPos ? s.LastZero - s.DecimalPos : 0;
  // Digits the value really has after rounding, so a '#' prints no padding zeros: 3 with "0.#" has
  // none, and the point is left out too.
  const int ownFrac = std::clamp(d.Count - d.Scale, 0, fracPlaces);
  const int fracLen = std::max(ownFrac, forcedFrac);

  // Tested after rounding, so a negative value that rounds to zero loses its sign: -0.01 with
  // "0.0" gives 0.0, unlike the F format, which keeps it.
  if (withSign && d.Negative && !d.IsZero()) out += '-';

  int placeholder = 0;  // index among '0'/'#'
  int nextInt = 0;      // next integer digit to emit
  bool pointDone = false;
  auto emitInt = [&](int upTo) {  // emit integer digits [nextInt, upTo)
    for (; nextInt < upTo; ++nextInt) {
      out += intDigit(nextInt);
      const int left = intLen - 1 - nextInt;
      if (s.Group && left > 0 && left % 3 == 0) out += ',';
    }
  };
  for (std::size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (c == '0' || c == '#') {
      if (placeholder < s.DecimalPos) {
        // Right-align the integer digits on the placeholders; the first one takes any surplus.
        emitInt(intLen - (s.DecimalPos - placeholder) + 1);
      } else {
        const int k = placeholder - s.DecimalPos;
        if (k < fracLen) out += d.At(d.Scale + k);
      }
      ++placeholder;
      continue;
    }
    switch (c) {
      case '.':
        if (!pointDone) {
          pointDone = true;
          // A pattern such as ".00" has no integer placeholder, so the integer digits are written
          // here, ahead of the point: 5 gives 5.00.
          emitInt(intLen);
          if (fracLen > 0) out += '.';
        }
        break;
      case ',':
        break;
      case '\\':
        if (i + 1 < f.size()) out += f[++i];
        break;
      case '\'':
      case '"': {
        const auto close = f.find(c, i + 1);
        const auto end = close == std::string_view::npos ? f.size() : close;
        out.append(f.substr(i + 1, end - i - 1));
        i = end;
        break;
      }
      default:
        out += c;
        break;
    }
  }
  // A section without placeholders gets no digits appended here, so -5 with "#;neg" prints neg and
  // not neg5.
  emitInt(s.DigitCount > 0 ? intLen : 0);
}

// Picks the section: one for all; with two, the second for negatives (no sign added); with three, the
// third for zero.
void FormatCustom(std::string& out, const Decimal& d, std::string_view f) {
  std::array<std::string_view, 3> sections;
  const int n = SplitSections(f, sections);
  if (n == 1) {
    LayoutCustom(out, d, f, true);
  } else if (d.IsZero() && n == 3 && !sections[2].empty()) {
    // An empty third section is passed over, and zero is then handled by the choices below.
    LayoutCustom(out, d, sections[2], false);
  } else if (d.Negative && !sections[1].empty()) {
    // The section supplies its own mark for negatives, so no '-' is added: -5 with "#;(#)" gives
    // (5). When this section is empty, the first one is used and the sign is printed.
    LayoutCustom(out, d, sections[1], false);
  } else {
    LayoutCustom(out, d, sections[0], true);
  }
}

// [SECTION] Value formatting

struct Specifier {
  char Letter = 0;     // 0: custom
  int Precision = -1;  // -1: not given
};

Specifier ParseSpecifier(std::string_view f) {
  Specifier s;
  if (f.empty()) return s;
  const char c = f[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return s;
  // At most nine digits can follow the letter, which keeps `p` within int. Longer text is treated
  // as a custom pattern, as is a letter followed by anything but digits.
  if (f.size() > 10) return s;
  int p = 0;
  for (std::size_t i = 1; i < f.size(); ++i) {
    if (f[i] < '0' || f[i] > '9') return s;
    p = p * 10 + (f[i] - '0');
  }
  s.Letter = c;
  s.Precision = f.size() > 1 ? p : -1;
  return s;
}

void AppendSign(std::string& out, const Decimal& d) {
  if (d.Negative) out += '-';
}

void FormatInteger(std::string& out, const FormatArg& a, std::string_view f) {
  Decimal d;
  if (a.Kind == FormatArg::EKind::Signed) {
    FromSigned(d, a.I);
  } else {
    FromUnsigned(d, a.U, false);
  }
  if (f.empty()) {
    AppendSign(out, d);
    LayoutFixed(out, d, 0, false);
    return;
  }
  const Specifier s = ParseSpecifier(f);
  if (s.Letter == 0) {
    FormatCustom(out, d, f);
    return;
  }
  const int p = s.Precision;
  switch (s.Letter) {
    case 'D':
    case 'd': {
      AppendSign(out, d);
      // The number of integer digits is Scale, not Count, because trailing zeros are not stored.
      // Zero has Scale 0 but prints one digit, hence the minimum of 1. The sign is not counted in
      // the width: -7 with D3 gives -007.
      for (int pad = p - std::max(d.Scale, 1); pad > 0; --pad) out += '0';
      LayoutFixed(out, d, 0, false);
      return;
    }
    case 'X':
    case 'x': {
      std::uint64_t bits = a.Kind == FormatArg::EKind::Signed ? static_cast<std::uint64_t>(a.I) : a.U;
      // A signed value was widened to 64 bits with its sign, so the extra high bits are cleared to
      // print the original width: an int8 of -1 gives FF. Eight-byte values skip this, as a shift
      // by 64 is undefined.
      if (a.Bytes < 8) bits &= (std::uint64_t{1} << (a.Bytes * 8)) - 1;
      char buf[20];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, bits, 16);
      (void)ec;
      for (int pad = p - static_cast<int>(end - buf); pad > 0; --pad) out += '0';
      for (char* c = buf; c != end; ++c) out += s.Letter == 'X' ? static_cast<char>(std::toupper(*c)) : *c;
      return;
    }
    case 'N':
    case 'n':
    case 'F':
    case 'f': {
      AppendSign(out, d);
      LayoutFixed(out, d, p < 0 ? 2 : p, s.Letter == 'N' || s.Letter == 'n');
      return;
    }
    case 'P':
    case 'p': {
      AppendSign(out, d);
      // Moving the decimal position by two multiplies by 100 without touching the digits. Zero
      // must keep Scale 0, or it would print as "00.00 %".
      if (!d.IsZero()) d.Scale += 2;
      LayoutFixed(out, d, p < 0 ? 2 : p, true);
      out += " %";
      return;
    }
    case 'E':
    case 'e': {
      const int frac = p < 0 ? 6 : p;
      d.RoundTo(frac + 1);
      AppendSign(out, d);
      LayoutScientific(out, d, frac, s.Letter);
      return;
    }
    case 'G':
    case 'g': {
      if (p > 0) d.RoundTo(p);
      AppendSign(out, d);
      // A 64-bit integer has at most 20 digits, so the limit of 20 keeps plain G in fixed form for
      // every integer. A given precision can still lead to an exponent: 123456 with G5 is rounded
      // to 12346 and prints 1.2346E+05.
      LayoutGeneral(out, d, p > 0 ? p : std::max(d.Count, 20), s.Letter == 'G' ? 'E' : 'e');
      return;
    }
    default:
      throw FormatException(BadSpecifier);
  }
}

void FormatFloating(std::string& out, double v, bool isFloat, std::string_view f) {
  // NaN and infinities are answered before any format is read, so they ignore it, and the digit
  // code below receives only finite values.
  if (std::isnan(v)) {
    out += "NaN";
    return;
  }
  if (std::isinf(v)) {
    out += v < 0 ? "-Infinity" : "Infinity";
    return;
  }
  const int defaultPrecision = isFloat ? 9 : 15;  // digits before general switches to E notation
  Decimal d;
  const Specifier s = f.empty() ? Specifier{'G', -1} : ParseSpecifier(f);
  if (s.Letter == 0) {
    // Custom patterns first round to the type's custom precision.
    FromExact(d, v, isFloat ? 7 : 15);
    FormatCustom(out, d, f);
    return;
  }
  const int p = s.Precision;
  switch (s.Letter) {
    case 'R':
    case 'r':
    case 'G':
    case 'g': {
      const char expChar = (s.Letter == 'g') ? 'e' : 'E';
      if (p > 0 && s.Letter != 'R' && s.Letter != 'r') {
        FromExact(d, v, p);
        AppendSign(out, d);
        LayoutGeneral(out, d, p, expChar);
      } else {
        FromShortest(d, v, isFloat);
        AppendSign(out, d);
        // Taking the larger limit keeps whole numbers with more digits than the default in fixed
        // form: 1234567890123456 has 16 digits and Scale 16, so it prints without an exponent.
        LayoutGeneral(out, d, std::max(d.Count, defaultPrecision), expChar);
      }
      return;
    }
    case 'F':
    case 'f':
    case 'N':
    case 'n': {
      const int frac = p < 0 ? 2 : p;
      {
        // Round at `frac` places after the point: find the scale first.
        Decimal probe;
        FromShortest(probe, v, isFloat);
        const int scale = probe.IsZero() ? 0 : probe.Scale;
        // FromExact counts significant digits, so places after the point are converted by adding
        // the scale. 1234.56 with N1 has scale 4 and keeps 5 digits, giving 1,234.6. 0.005 with F2
        // has scale -2 and keeps 0, and its leading 5 rounds up to 0.01.
        FromExact(d, v, scale + frac);
        // Exact digits can sit one position lower than the shortest ones (e.g. 0.1 vs 0.0999…).
        if (!d.IsZero() && d.Scale < scale) FromExact(d, v, d.Scale + frac);
        d.Negative = std::signbit(v);
      }
      AppendSign(out, d);
      LayoutFixed(out, d, frac, s.Letter == 'N' || s.Letter == 'n');
      return;
    }
    case 'P':
    case 'p': {
      const int frac = p < 0 ? 2 : p;
      Decimal probe;
      FromShortest(probe, v, isFloat);
      const int scale = probe.IsZero() ? 0 : probe.Scale;
      // The two extra digits stand for the later multiplication by 100: rounding happens on the
      // original value, at the place that becomes the last printed one.
      FromExact(d, v, scale + 2 + frac);
      if (!d.IsZero() && d.Scale < scale) FromExact(d, v, d.Scale + 2 + frac);
      d.Negative = std::signbit(v);
      if (!d.IsZero()) d.Scale += 2;
      AppendSign(out, d);
      LayoutFixed(out, d, frac, true);
      out += " %";
      return;
    }
    case 'E':
    case 'e': {
      const int frac = p < 0 ? 6 : p;
      FromExact(d, v, frac + 1);
      AppendSign(out, d);
      LayoutScientific(out, d, frac, s.Letter);
      return;
    }
    default:
      throw FormatException(BadSpecifier);
  }
}

void PadTo(std::string& out, std::size_t itemStart, int alignment) {
  const std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
  // Only the text added since itemStart is measured, in chars of the std::string, so earlier
  // output does not count. An item wider than the alignment is left whole.
  const std::size_t len = out.size() - itemStart;
  if (len >= width) return;
  if (alignment > 0) {
    out.insert(itemStart, width - len, ' ');
  } else {
    out.append(width - len, ' ');
  }
}

}  // namespace

void FormatValue(std::string& out, const FormatArg& a, std::string_view format) {
  switch (a.Kind) {
    case FormatArg::EKind::Signed:
    case FormatArg::EKind::Unsigned:
      FormatInteger(out, a, format);
      return;
    case FormatArg::EKind::Float:
      // Widening float to double loses nothing, and the `true` flag makes the formatter use float
      // limits and shortest float digits.
      FormatFloating(out, static_cast<double>(a.F), true, format);
      return;
    case FormatArg::EKind::Double:
      FormatFloating(out, a.D, false, format);
      return;
    case FormatArg::EKind::Bool:
      // Bool, char and string arguments ignore the format text, whereas a custom argument below
      // receives it unchanged.
      out += a.B ? "True" : "False";
      return;
    case FormatArg::EKind::Char:
      out += a.C;
      return;
    case FormatArg::EKind::String:
      out += a.S;
      return;
    case FormatArg::EKind::Custom:
      a.Custom(out, format, a.Object);
      return;
  }
}

void FormatTo(std::string& out, std::string_view pattern, std::span<const FormatArg> args) {
  const std::size_t n = pattern.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = pattern[i];
    if (c == '}') {
      if (i + 1 < n && pattern[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      throw FormatException(BadPattern);
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < n && pattern[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    ++i;  // past '{'
    auto skipBlanks = [&] {
      while (i < n && pattern[i] == ' ') ++i;
    };
    // The index must follow the brace directly, so "{ 0}" is rejected, although blanks are allowed
    // after the index and around the alignment.
    if (i >= n || pattern[i] < '0' || pattern[i] > '9') throw FormatException(BadPattern);
    std::size_t index = 0;
    while (i < n && pattern[i] >= '0' && pattern[i] <= '9') {
      index = index * 10 + static_cast<std::size_t>(pattern[i] - '0');
      // Checking the limit after each digit stops a long run of digits before the index can
      // overflow; the alignment loop does the same.
      if (index > 1000000) throw FormatException(BadPattern);
      ++i;
    }
    skipBlanks();
    int alignment = 0;
    if (i < n && pattern[i] == ',') {
      ++i;
      skipBlanks();
      bool left = false;
      if (i < n && pattern[i] == '-') {
        left = true;
        ++i;
      }
      if (i >= n || pattern[i] < '0' || pattern[i] > '9') throw FormatException(BadPattern);
      while (i < n && pattern[i] >= '0' && pattern[i] <= '9') {
        alignment = alignment * 10 + (pattern[i] - '0');
        if (alignment > 1000000) throw FormatException(BadPattern);
        ++i;
      }
      if (left) alignment = -alignment;
      skipBlanks();
    }
    std::string_view format;
    if (i < n && pattern[i] == ':') {
      ++i;
      const std::size_t start = i;
      // The format runs to the first '}', with no escape for braces inside it, and keeps its
      // blanks. "{0:}" yields an empty format, which means the default form.
      while (i < n && pattern[i] != '}') {
        if (pattern[i] == '{') throw FormatException(BadPattern);
        ++i;
      }
      format = pattern.substr(start, i - start);
    }
    if (i >= n || pattern[i] != '}') throw FormatException(BadPattern);
    ++i;  // past '}'
    // Checked once the whole item has been parsed, so a malformed item reports the pattern error
    // even when its index is out of range too.
    if (index >= args.size()) throw FormatException(BadIndex);
    const std::size_t itemStart = out.size();
    FormatValue(out, args[index], format);
    if (alignment != 0) PadTo(out, itemStart, alignment);
  }
}

}  // namespace Lumora::Detail
