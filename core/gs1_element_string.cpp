/*
 * Validates bracketed GS1 element strings against a table of application identifiers and converts
 * them to and from the run-together message bytes. ParseElementString walks the text one bracketed
 * AI at a time: FindAi resolves the code, CheckElement checks the length and then each part's
 * characters, check digit and date, and the bytes are appended with a GS byte before any element
 * that follows a variable-length one. BracketedForm reverses this with AiAtStart, taking a fixed
 * length for predefined AIs and reading to the next GS otherwise. Every lookup scans kAis linearly
 * in table order.
 */
#include "core/gs1_element_string.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/utf8.h"

namespace tarn::gs1 {
namespace {

enum class Charset : uint8_t { Numeric, Cset82, Cset39 };

// One component of an AI's data field: its characters, length bounds and checks.
struct Part {
  Charset Set = Charset::Numeric;
  // Min and Max bound the part's length in characters; Min 0 makes a second part optional, as in
  // NVar(12, 0).
  uint8_t Min = 0;
  uint8_t Max = 0;  // 0: the field has no such part
  bool Check = false;    // ends in a GS1 mod-10 check digit
  bool Date = false;     // YYMMDD
  bool ZeroDay = false;  // a date whose DD may be 00 (year and month only)
};

// An application identifier. A code of three digits with LastDigitMax >= 0 stands for the
// four-digit AIs code0 to code<LastDigitMax> (a decimal point position or a sequence number).
// Predefined: the AI's first two digits are in GS1's table of predefined lengths, so no
// separator follows the field.
struct Ai {
  // For a family, the three digits its members share; a member's full code is one digit longer
  // (CodeLength).
  std::string_view Code;
  bool Predefined = false;
  Part First;
  Part Second;
  // -1 for a single AI; otherwise a fourth digit from 0 to this value completes the code, so 5 on
  // "310" admits 3100 to 3105.
  int8_t LastDigitMax = -1;
};

// Table shorthands: N is fixed digits, NCheck is fixed digits ending in a check digit, NVar is up
// to max digits (at least 1 unless min is given), X and XVar are the same over character set 82,
// and Date is six digits checked as YYMMDD.
constexpr Part N(uint8_t length) { return {Charset::Numeric, length, length}; }
constexpr Part NCheck(uint8_t length) { return {Charset::Numeric, length, length, true}; }
constexpr Part NVar(uint8_t max, uint8_t min = 1) { return {Charset::Numeric, min, max}; }
constexpr Part X(uint8_t length) { return {Charset::Cset82, length, length}; }
constexpr Part XVar(uint8_t max, uint8_t min = 1) { return {Charset::Cset82, min, max}; }
constexpr Part Date(bool zeroDay) { return {Charset::Numeric, 6, 6, false, true, zeroDay}; }

// Fixed marks the AI predefined, so ParseElementString writes no GS after its field and
// BracketedForm reads exactly MaxLength characters. An omitted second part is Part{} with Max 0.
constexpr Ai Fixed(std::string_view code, Part first, Part second = {}) { return {code, true, first, second}; }
constexpr Ai Var(std::string_view code, Part first, Part second = {}) { return {code, false, first, second}; }
constexpr Ai Family(Ai ai, int8_t lastDigitMax) {
  ai.LastDigitMax = lastDigitMax;
  return ai;
}

// The GS1 application identifiers that element strings may use.
constexpr Ai kAis[] = {
    Fixed("00", NCheck(18)),  // SSCC
    Fixed("01", NCheck(14)),  // GTIN
    Fixed("02", NCheck(14)),  // GTIN of contained trade items
    Fixed("03", NCheck(14)),  // GTIN of a made-to-order item
    Var("10", XVar(20)),      // batch or lot
    Fixed("11", Date(true)),  // production date
    Fixed("12", Date(true)),  // due date
    Fixed("13", Date(true)),  // packaging date
    Fixed("15", Date(true)),  // best before
    Fixed("16", Date(true)),  // sell by
    Fixed("17", Date(true)),  // expiry
    Fixed("20", N(2)),        // variant
    Var("21", XVar(20)),      // serial number
    Var("22", XVar(20)),      // consumer product variant
    Var("235", XVar(28)),     // third-party controlled serial extension
    Var("240", XVar(30)),
    Var("241", XVar(30)),
    Var("242", NVar(6)),
    Var("243", XVar(20)),
    Var("250", XVar(30)),
    Var("251", XVar(30)),
    Var("253", NCheck(13), XVar(17, 0)),  // GDTI
    Var("254", XVar(20)),
    Var("255", NCheck(13), NVar(12, 0)),  // GCN
    Var("30", NVar(8)),
    Family(Fixed("310", N(6)), 5), Family(Fixed("311", N(6)), 5), Family(Fixed("312", N(6)), 5),
    Family(Fixed("313", N(6)), 5), Family(Fixed("314", N(6)), 5), Family(Fixed("315", N(6)), 5),
    Family(Fixed("316", N(6)), 5),
    Family(Fixed("320", N(6)), 5), Family(Fixed("321", N(6)), 5), Family(Fixed("322", N(6)), 5),
    Family(Fixed("323", N(6)), 5), Family(Fixed("324", N(6)), 5), Family(Fixed("325", N(6)), 5),
    Family(Fixed("326", N(6)), 5), Family(Fixed("327", N(6)), 5), Family(Fixed("328", N(6)), 5),
    Family(Fixed("329", N(6)), 5),
    Family(Fixed("330", N(6)), 5), Family(Fixed("331", N(6)), 5), Family(Fixed("332", N(6)), 5),
    Family(Fixed("333", N(6)), 5), Family(Fixed("334", N(6)), 5), Family(Fixed("335", N(6)), 5),
    Family(Fixed("336", N(6)), 5), Family(Fixed("337", N(6)), 5),
    Family(Fixed("340", N(6)), 5), Family(Fixed("341", N(6)), 5), Family(Fixed("342", N(6)), 5),
    Family(Fixed("343", N(6)), 5), Family(Fixed("344", N(6)), 5), Family(Fixed("345", N(6)), 5),
    Family(Fixed("346", N(6)), 5), Family(Fixed("347", N(6)), 5), Family(Fixed("348", N(6)), 5),
    Family(Fixed("349", N(6)), 5),
    Family(Fixed("350", N(6)), 5), Family(Fixed("351", N(6)), 5), Family(Fixed("352", N(6)), 5),
    Family(Fixed("353", N(6)), 5), Family(Fixed("354", N(6)), 5), Family(Fixed("355", N(6)), 5),
    Family(Fixed("356", N(6)), 5), Family(Fixed("357", N(6)), 5),
    Family(Fixed("360", N(6)), 5), Family(Fixed("361", N(6)), 5), Family(Fixed("362", N(6)), 5),
    Family(Fixed("363", N(6)), 5), Family(Fixed("364", N(6)), 5), Family(Fixed("365", N(6)), 5),
    Family(Fixed("366", N(6)), 5), Family(Fixed("367", N(6)), 5), Family(Fixed("368", N(6)), 5),
    Family(Fixed("369", N(6)), 5),
    Var("37", NVar(8)),
    Family(Var("390", NVar(15)), 9),        // amount payable, local currency
    Family(Var("391", N(3), NVar(15)), 9),  // amount payable with ISO currency code
    Family(Var("392", NVar(15)), 9),
    Family(Var("393", N(3), NVar(15)), 9),
    Family(Var("394", N(4)), 9),
    Family(Var("395", N(6)), 5),
    Var("400", XVar(30)),
    Var("401", XVar(30)),
    Var("402", NCheck(17)),  // GSIN
    Var("403", XVar(30)),
    Fixed("410", NCheck(13)), Fixed("411", NCheck(13)), Fixed("412", NCheck(13)), Fixed("413", NCheck(13)),
    Fixed("414", NCheck(13)), Fixed("415", NCheck(13)), Fixed("416", NCheck(13)), Fixed("417", NCheck(13)),
    Var("420", XVar(20)),
    Var("421", N(3), XVar(9)),
    Var("422", N(3)),
    Var("423", N(3), NVar(12, 0)),
    Var("424", N(3)),
    Var("425", N(3), NVar(12, 0)),
    Var("426", N(3)),
    Var("427", XVar(3)),
    Var("7001", N(13)),
    Var("7002", XVar(30)),
    Var("7003", N(10)),
    Var("7004", NVar(4)),
    Var("7005", XVar(12)),
    Var("7006", Date(false)),
    Var("7007", Date(false), NVar(6, 0)),
    Var("7008", XVar(3)),
    Var("7009", XVar(10)),
    Var("7010", XVar(2)),
    Var("7020", XVar(20)),
    Var("7021", XVar(20)),
    Var("7022", XVar(20)),
    Var("7023", XVar(30)),
    Family(Var("703", N(3), XVar(27)), 9),  // processor with ISO country code
    Var("7040", N(1), X(3)),
    Var("710", XVar(20)), Var("711", XVar(20)), Var("712", XVar(20)), Var("713", XVar(20)),
    Var("714", XVar(20)),
    Family(Var("723", X(2), XVar(28)), 9),  // certification reference
    Var("7240", XVar(20)),
    Var("8001", N(14)),
    Var("8002", XVar(20)),
    Var("8003", NCheck(14), XVar(16, 0)),  // GRAI
    Var("8004", XVar(30)),                 // GIAI
    Var("8005", N(6)),
    Var("8006", NCheck(14), N(4)),
    Var("8007", XVar(34)),
    Var("8008", N(8), NVar(4, 0)),
    Var("8009", XVar(50)),
    Var("8010", {Charset::Cset39, 1, 30}),
    Var("8011", NVar(12)),
    Var("8012", XVar(20)),
    Var("8013", XVar(25)),
    Var("8017", NCheck(18)),
    Var("8018", NCheck(18)),  // GSRN
    Var("8019", NVar(10)),
    Var("8020", XVar(25)),
    Var("8026", NCheck(14), N(4)),
    Var("8110", XVar(70)),
    Var("8111", N(4)),
    Var("8112", XVar(70)),
    Var("8200", XVar(70)),
    Var("90", XVar(30)),
    Var("91", XVar(90)), Var("92", XVar(90)), Var("93", XVar(90)), Var("94", XVar(90)), Var("95", XVar(90)),
    Var("96", XVar(90)), Var("97", XVar(90)), Var("98", XVar(90)), Var("99", XVar(90)),
};

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// GS1's character set 82: the invariant characters of ISO/IEC 646 less the blank.
constexpr bool InCset82(char c) {
  // Everything in set 82 that is not a letter or digit; any other byte, including bytes above
  // 0x7F, is not found.
  constexpr std::string_view kPunctuation = "!\"%&'()*+,-./:;<=>?_";
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         kPunctuation.find(c) != std::string_view::npos;
}

// Digits, capital letters and the three symbols #, - and /; lower case is refused, unlike set 82.
constexpr bool InCset39(char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z') || c == '#' || c == '-' || c == '/'; }

constexpr bool InCharset(Charset set, char c) {
  switch (set) {
    case Charset::Numeric: return IsDigit(c);
    case Charset::Cset82: return InCset82(c);
    case Charset::Cset39: return InCset39(c);
  }
  // Reached only by a value outside the three enumerators, which then matches no character.
  return false;
}

// The field's bounds sum both parts, and an absent second part adds 0 to each. For example, 253
// allows 13 + 0 to 13 + 17, so 13 to 30 characters.
constexpr int MinLength(const Ai& ai) { return ai.First.Min + ai.Second.Min; }
constexpr int MaxLength(const Ai& ai) { return ai.First.Max + ai.Second.Max; }
// A family member's code is one digit longer than the stored Code: "310" with LastDigitMax 5 gives
// 4.
constexpr int CodeLength(const Ai& ai) { return static_cast<int>(ai.Code.size()) + (ai.LastDigitMax >= 0 ? 1 : 0); }

// Whether text starts with this AI's code (a family member when the AI is a family).
constexpr bool StartsWithAi(std::string_view text, const Ai& ai) {
  if (!text.starts_with(ai.Code)) return false;
  if (ai.LastDigitMax < 0) return true;
  // For a family, the next character must be a digit no greater than LastDigitMax: "3103" matches
  // "310", while "3106" and a bare "310" do not.
  return text.size() > ai.Code.size() && IsDigit(text[ai.Code.size()]) && text[ai.Code.size()] - '0' <= ai.LastDigitMax;
}

// The AI that text (a whole AI) names.
const Ai* FindAi(std::string_view code) {
  // The length test stops a prefix or an overlong code from matching: "31" and "31034" find
  // nothing, and "3103" finds the 310 family.
  const auto found = std::find_if(std::begin(kAis), std::end(kAis), [code](const Ai& ai) {
    return CodeLength(ai) == static_cast<int>(code.size()) && StartsWithAi(code, ai);
  });
  return found == std::end(kAis) ? nullptr : found;
}

// The AI at the start of message bytes.
const Ai* AiAtStart(std::string_view text) {
  // With no length known, the first table entry whose code the bytes begin with wins.
  const auto found =
      std::find_if(std::begin(kAis), std::end(kAis), [text](const Ai& ai) { return StartsWithAi(text, ai); });
  return found == std::end(kAis) ? nullptr : found;
}

// Chooses "digits" or "characters" in CheckLength. An absent second part defaults to Numeric, so
// only the first part's set counts for a one-part AI.
bool AllNumeric(const Ai& ai) { return ai.First.Set == Charset::Numeric && ai.Second.Set == Charset::Numeric; }

std::string Prefix(std::string_view code) { return "AI (" + std::string(code) + "): "; }

// "" when the length is within the summed bounds. Otherwise, for example, AI 10 with 21 characters
// gives "AI (10): 1 to 20 characters expected, 21 given".
std::string CheckLength(std::string_view code, const Ai& ai, std::string_view data) {
  const int given = static_cast<int>(data.size());
  if (given >= MinLength(ai) && given <= MaxLength(ai)) return {};
  const std::string unit = AllNumeric(ai) ? " digits" : " characters";
  const std::string expected = MinLength(ai) == MaxLength(ai)
                                   ? std::to_string(MaxLength(ai))
                                   : std::to_string(MinLength(ai)) + " to " + std::to_string(MaxLength(ai));
  return Prefix(code) + expected + unit + " expected, " + std::to_string(given) + " given";
}

// Stops at the first byte outside the part's set. offset is where the part begins in the field, so
// positions count 1-based from the field's start.
std::string CheckCharacters(std::string_view code, const Part& part, std::string_view data, int offset) {
  for (size_t i = 0; i < data.size(); ++i) {
    if (InCharset(part.Set, data[i])) continue;
    // Named so that the sentence stays readable UTF-8 whatever the byte.
    const std::string where = QuotedCharacter(data, i) + " at position " + std::to_string(offset + i + 1);
    switch (part.Set) {
      case Charset::Numeric: return Prefix(code) + where + " is not a digit";
      case Charset::Cset82: return Prefix(code) + where + " is not in GS1's character set 82";
      case Charset::Cset39: return Prefix(code) + where + " is not in GS1's character set 39";
    }
  }
  return {};
}

// The part reaches here as six digits: CheckLength fixed its length and CheckCharacters ran first.
std::string CheckDate(std::string_view code, const Part& part, std::string_view date) {
  const int year = (date[0] - '0') * 10 + (date[1] - '0');
  const int month = (date[2] - '0') * 10 + (date[3] - '0');
  const int day = (date[4] - '0') * 10 + (date[5] - '0');
  // February is listed with 29 days and cut to 28 below in years not divisible by 4.
  constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Months 00 and 13 to 99 are refused before kDays is indexed, which keeps the index within
  // 0..11.
  if (month < 1 || month > 12) return Prefix(code) + std::string(date) + " has no month " + std::to_string(month);
  // GS1 dates fall within 49 years back and 50 ahead: every year divisible by 4 is a leap year.
  const int days = month == 2 && year % 4 != 0 ? 28 : kDays[static_cast<size_t>(month - 1)];
  // For example, 250229 has year 25, so February has 28 days and day 29 is refused, while 240229
  // passes. Day 00 passes only for ZeroDay parts, as in AIs 11 to 17.
  if (day > days || (day == 0 && !part.ZeroDay))
    return Prefix(code) + std::string(date) + " has no day " + std::to_string(day);
  return {};
}

std::string CheckPart(std::string_view code, const Part& part, std::string_view data, int offset) {
  // Characters are checked first, so the check digit and date arithmetic only ever sees digits.
  if (std::string problem = CheckCharacters(code, part, data, offset); !problem.empty()) return problem;
  if (part.Check) {
    // The last character is the check digit and the rest feed CheckDigit. Every NCheck part has a
    // fixed length of 13 or more, so data is not empty here.
    const int expected = CheckDigit(data.substr(0, data.size() - 1));
    const int given = data.back() - '0';
    if (expected != given)
      return Prefix(code) + "the check digit is " + std::to_string(expected) + ", not " + std::to_string(given);
  }
  if (part.Date) return CheckDate(code, part, data);
  return {};
}

// Checks one element: its length, and each part's characters, check digit and date.
std::string CheckElement(std::string_view code, const Ai& ai, std::string_view data) {
  if (std::string problem = CheckLength(code, ai, data); !problem.empty()) return problem;
  // Only a last part varies in length: the first takes its fixed length when a second follows.
  const size_t firstLength = ai.Second.Max == 0 ? data.size() : ai.First.Max;
  if (std::string problem = CheckPart(code, ai.First, data.substr(0, firstLength), 0); !problem.empty()) return problem;
  const std::string_view rest = data.substr(firstLength);
  // An empty rest got past CheckLength only when the second part's Min is 0, so an absent optional
  // part is accepted.
  if (rest.empty()) return {};
  // A bad first character of "ABC" is therefore reported as position 4.
  return CheckPart(code, ai.Second, rest, static_cast<int>(firstLength));
}

}  // namespace

// Weights 3 and 1 alternate from the rightmost digit leftward, and the outer % 10 turns 10 into 0.
// For example, 0950110153000 sums to 47, which gives 3, as in 09501101530003. Empty input gives 0.
int CheckDigit(std::string_view digits) {
  int sum = 0;
  int weight = 3;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    sum += weight * (*it - '0');
    weight = 4 - weight;
  }
  return (10 - sum % 10) % 10;
}

std::string ParseElementString(std::string_view elementString, std::string& message) {
  if (elementString.empty()) return "the element string is empty";
  if (elementString.front() != '[') return "the element string must start with an AI in brackets, such as [01]";
  // The bytes are built locally and reach message only after every element passes.
  std::string bytes;
  // A GS is owed only between elements, so none ends the message. For example,
  // [01]09501101530003[10]ABC123[17]251231 becomes 0109501101530003, 10ABC123, GS and 17251231,
  // run together.
  bool separatorDue = false;
  size_t at = 0;
  while (at < elementString.size()) {
    const size_t close = elementString.find(']', at);
    // at + 1 is the 1-based position of the unclosed '['.
    if (close == std::string_view::npos)
      return "the bracket of the AI at position " + std::to_string(at + 1) + " is not closed";
    const std::string_view code = elementString.substr(at + 1, close - at - 1);
    // An empty or non-digit code, such as "[]" or "[1A]", counts as unknown without a table
    // search.
    const bool digits = !code.empty() && std::all_of(code.begin(), code.end(), IsDigit);
    const Ai* ai = digits ? FindAi(code) : nullptr;
    if (ai == nullptr) return "unknown AI (" + PrintableText(code) + ")";
    // The data ends at the next '[', which starts the next AI, or at the end of the text.
    const size_t next = std::min(elementString.find('[', close), elementString.size());
    const std::string_view data = elementString.substr(close + 1, next - close - 1);
    if (std::string problem = CheckElement(code, *ai, data); !problem.empty()) return problem;
    if (separatorDue) bytes += kGroupSeparator;
    bytes.append(code).append(data);
    separatorDue = !ai->Predefined;
    at = next;
  }
  message = std::move(bytes);
  return {};
}

// Fields are only split, never checked. The bytes 01 + 14 digits, 10ABC123, GS, 17251231 give
// [01]09501101530003[10]ABC123[17]251231.
std::string BracketedForm(std::string_view message) {
  std::string text;
  size_t at = 0;
  while (at < message.size()) {
    const Ai* ai = AiAtStart(message.substr(at));
    // An unknown AI discards everything built so far. An empty message also yields "".
    if (ai == nullptr) return {};
    const size_t codeLength = static_cast<size_t>(CodeLength(*ai));
    const size_t start = at + codeLength;
    const size_t end = ai->Predefined ? start + static_cast<size_t>(MaxLength(*ai))
                                      : std::min(message.find(kGroupSeparator, start), message.size());
    // A predefined field longer than the bytes that remain is refused rather than read past the
    // end.
    if (end > message.size()) return {};
    text.append("[").append(message.substr(at, codeLength)).append("]").append(message.substr(start, end - start));
    // A GS after any field is consumed, so the next pass starts on an AI.
    at = end < message.size() && message[end] == kGroupSeparator ? end + 1 : end;
  }
  return text;
}

}  // namespace tarn::gs1
