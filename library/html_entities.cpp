/*
 * Decodes HTML character references in UTF-16 text in one pass from left to right. ReadableText
 * finds an "&", cuts out the body before the ";" and hands it to ReferencedCharacter, which passes
 * it to the number parser or to a binary search in a sorted table; AppendCharacter then writes the
 * result as UTF-16. The caller's scratch string is touched only once a first reference proves
 * valid. Decoded output is not scanned again, so "&amp;lt;" becomes "&lt;" and stays so.
 */
#include "library/html_entities.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

namespace {

// The name is held without "&" and ";" and must match exactly, case included: "Dagger" and
// "dagger" are different entries.
struct NamedEntity {
    std::u16string_view name;
    char32_t character;
};

// The named character references of HTML 4 and "&apos;", sorted by name: the ones store pages
// write. Every one stands for a single character.
constexpr NamedEntity kNamed[] = {
    {u"AElig", 0x00C6},   {u"Aacute", 0x00C1},  {u"Acirc", 0x00C2},    {u"Agrave", 0x00C0},
    {u"Alpha", 0x0391},   {u"Aring", 0x00C5},   {u"Atilde", 0x00C3},   {u"Auml", 0x00C4},
    {u"Beta", 0x0392},    {u"Ccedil", 0x00C7},  {u"Chi", 0x03A7},      {u"Dagger", 0x2021},
    {u"Delta", 0x0394},   {u"ETH", 0x00D0},     {u"Eacute", 0x00C9},   {u"Ecirc", 0x00CA},
    {u"Egrave", 0x00C8},  {u"Epsilon", 0x0395}, {u"Eta", 0x0397},      {u"Euml", 0x00CB},
    {u"Gamma", 0x0393},   {u"Iacute", 0x00CD},  {u"Icirc", 0x00CE},    {u"Igrave", 0x00CC},
    {u"Iota", 0x0399},    {u"Iuml", 0x00CF},    {u"Kappa", 0x039A},    {u"Lambda", 0x039B},
    {u"Mu", 0x039C},      {u"Ntilde", 0x00D1},  {u"Nu", 0x039D},       {u"OElig", 0x0152},
    {u"Oacute", 0x00D3},  {u"Ocirc", 0x00D4},   {u"Ograve", 0x00D2},   {u"Omega", 0x03A9},
    {u"Omicron", 0x039F}, {u"Oslash", 0x00D8},  {u"Otilde", 0x00D5},   {u"Ouml", 0x00D6},
    {u"Phi", 0x03A6},     {u"Pi", 0x03A0},      {u"Prime", 0x2033},    {u"Psi", 0x03A8},
    {u"Rho", 0x03A1},     {u"Scaron", 0x0160},  {u"Sigma", 0x03A3},    {u"THORN", 0x00DE},
    {u"Tau", 0x03A4},     {u"Theta", 0x0398},   {u"Uacute", 0x00DA},   {u"Ucirc", 0x00DB},
    {u"Ugrave", 0x00D9},  {u"Upsilon", 0x03A5}, {u"Uuml", 0x00DC},     {u"Xi", 0x039E},
    {u"Yacute", 0x00DD},  {u"Yuml", 0x0178},    {u"Zeta", 0x0396},     {u"aacute", 0x00E1},
    {u"acirc", 0x00E2},   {u"acute", 0x00B4},   {u"aelig", 0x00E6},    {u"agrave", 0x00E0},
    {u"alefsym", 0x2135}, {u"alpha", 0x03B1},   {u"amp", 0x0026},      {u"and", 0x2227},
    {u"ang", 0x2220},     {u"apos", 0x0027},    {u"aring", 0x00E5},    {u"asymp", 0x2248},
    {u"atilde", 0x00E3},  {u"auml", 0x00E4},    {u"bdquo", 0x201E},    {u"beta", 0x03B2},
    {u"brvbar", 0x00A6},  {u"bull", 0x2022},    {u"cap", 0x2229},      {u"ccedil", 0x00E7},
    {u"cedil", 0x00B8},   {u"cent", 0x00A2},    {u"chi", 0x03C7},      {u"circ", 0x02C6},
    {u"clubs", 0x2663},   {u"cong", 0x2245},    {u"copy", 0x00A9},     {u"crarr", 0x21B5},
    {u"cup", 0x222A},     {u"curren", 0x00A4},  {u"dArr", 0x21D3},     {u"dagger", 0x2020},
    {u"darr", 0x2193},    {u"deg", 0x00B0},     {u"delta", 0x03B4},    {u"diams", 0x2666},
    {u"divide", 0x00F7},  {u"eacute", 0x00E9},  {u"ecirc", 0x00EA},    {u"egrave", 0x00E8},
    {u"empty", 0x2205},   {u"emsp", 0x2003},    {u"ensp", 0x2002},     {u"epsilon", 0x03B5},
    {u"equiv", 0x2261},   {u"eta", 0x03B7},     {u"eth", 0x00F0},      {u"euml", 0x00EB},
    {u"euro", 0x20AC},    {u"exist", 0x2203},   {u"fnof", 0x0192},     {u"forall", 0x2200},
    {u"frac12", 0x00BD},  {u"frac14", 0x00BC},  {u"frac34", 0x00BE},   {u"frasl", 0x2044},
    {u"gamma", 0x03B3},   {u"ge", 0x2265},      {u"gt", 0x003E},       {u"hArr", 0x21D4},
    {u"harr", 0x2194},    {u"hearts", 0x2665},  {u"hellip", 0x2026},   {u"iacute", 0x00ED},
    {u"icirc", 0x00EE},   {u"iexcl", 0x00A1},   {u"igrave", 0x00EC},   {u"image", 0x2111},
    {u"infin", 0x221E},   {u"int", 0x222B},     {u"iota", 0x03B9},     {u"iquest", 0x00BF},
    {u"isin", 0x2208},    {u"iuml", 0x00EF},    {u"kappa", 0x03BA},    {u"lArr", 0x21D0},
    {u"lambda", 0x03BB},  {u"lang", 0x2329},    {u"laquo", 0x00AB},    {u"larr", 0x2190},
    {u"lceil", 0x2308},   {u"ldquo", 0x201C},   {u"le", 0x2264},       {u"lfloor", 0x230A},
    {u"lowast", 0x2217},  {u"loz", 0x25CA},     {u"lrm", 0x200E},      {u"lsaquo", 0x2039},
    {u"lsquo", 0x2018},   {u"lt", 0x003C},      {u"macr", 0x00AF},     {u"mdash", 0x2014},
    {u"micro", 0x00B5},   {u"middot", 0x00B7},  {u"minus", 0x2212},    {u"mu", 0x03BC},
    {u"nabla", 0x2207},   {u"nbsp", 0x00A0},    {u"ndash", 0x2013},    {u"ne", 0x2260},
    {u"ni", 0x220B},      {u"not", 0x00AC},     {u"notin", 0x2209},    {u"nsub", 0x2284},
    {u"ntilde", 0x00F1},  {u"nu", 0x03BD},      {u"oacute", 0x00F3},   {u"ocirc", 0x00F4},
    {u"oelig", 0x0153},   {u"ograve", 0x00F2},  {u"oline", 0x203E},    {u"omega", 0x03C9},
    {u"omicron", 0x03BF}, {u"oplus", 0x2295},   {u"or", 0x2228},       {u"ordf", 0x00AA},
    {u"ordm", 0x00BA},    {u"oslash", 0x00F8},  {u"otilde", 0x00F5},   {u"otimes", 0x2297},
    {u"ouml", 0x00F6},    {u"para", 0x00B6},    {u"part", 0x2202},     {u"permil", 0x2030},
    {u"perp", 0x22A5},    {u"phi", 0x03C6},     {u"pi", 0x03C0},       {u"piv", 0x03D6},
    {u"plusmn", 0x00B1},  {u"pound", 0x00A3},   {u"prime", 0x2032},    {u"prod", 0x220F},
    {u"prop", 0x221D},    {u"psi", 0x03C8},     {u"quot", 0x0022},     {u"rArr", 0x21D2},
    {u"radic", 0x221A},   {u"rang", 0x232A},    {u"raquo", 0x00BB},    {u"rarr", 0x2192},
    {u"rceil", 0x2309},   {u"rdquo", 0x201D},   {u"real", 0x211C},     {u"reg", 0x00AE},
    {u"rfloor", 0x230B},  {u"rho", 0x03C1},     {u"rlm", 0x200F},      {u"rsaquo", 0x203A},
    {u"rsquo", 0x2019},   {u"sbquo", 0x201A},   {u"scaron", 0x0161},   {u"sdot", 0x22C5},
    {u"sect", 0x00A7},    {u"shy", 0x00AD},     {u"sigma", 0x03C3},    {u"sigmaf", 0x03C2},
    {u"sim", 0x223C},     {u"spades", 0x2660},  {u"sub", 0x2282},      {u"sube", 0x2286},
    {u"sum", 0x2211},     {u"sup", 0x2283},     {u"sup1", 0x00B9},     {u"sup2", 0x00B2},
    {u"sup3", 0x00B3},    {u"supe", 0x2287},    {u"szlig", 0x00DF},    {u"tau", 0x03C4},
    {u"there4", 0x2234},  {u"theta", 0x03B8},   {u"thetasym", 0x03D1}, {u"thinsp", 0x2009},
    {u"thorn", 0x00FE},   {u"tilde", 0x02DC},   {u"times", 0x00D7},    {u"trade", 0x2122},
    {u"uArr", 0x21D1},    {u"uacute", 0x00FA},  {u"uarr", 0x2191},     {u"ucirc", 0x00FB},
    {u"ugrave", 0x00F9},  {u"uml", 0x00A8},     {u"upsih", 0x03D2},    {u"upsilon", 0x03C5},
    {u"uuml", 0x00FC},    {u"weierp", 0x2118},  {u"xi", 0x03BE},       {u"yacute", 0x00FD},
    {u"yen", 0x00A5},     {u"yuml", 0x00FF},    {u"zeta", 0x03B6},     {u"zwj", 0x200D},
    {u"zwnj", 0x200C}};

// The longest name above ("thetasym"); a longer run of letters is no reference.
constexpr std::size_t kLongestName = 8;

// The longest reference body looked at: "#x" and six hex digits or seven decimal ones, and a
// few leading zeros; anything longer is left as written.
constexpr std::size_t kLongestBody = 16;

// The binary search relies on kNamed being sorted by code unit, with capitals before small
// letters; an entry added out of order could be missed without any error.
std::optional<char32_t> NamedCharacter(std::u16string_view name) {
    const auto found = std::lower_bound(
        std::begin(kNamed), std::end(kNamed), name,
        [](const NamedEntity& entity, std::u16string_view wanted) { return entity.name < wanted; });
    // The search stops at the first name not less than the wanted one, which may be another name:
    // "am" lands on "amp". Hence the test for equality, made after the test for the end so that
    // nothing past the table is read.
    if (found == std::end(kNamed) || found->name != name) return std::nullopt;
    return found->character;
}

// Values a letter as 10 to 15 whatever the base and leaves it to the last line to refuse what the
// base lacks: "a" gives 10 in base 16 but -1 in base 10.
int DigitValue(char16_t unit, int base) {
    int value = -1;
    if (unit >= u'0' && unit <= u'9') value = unit - u'0';
    if (unit >= u'a' && unit <= u'f') value = unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F') value = unit - u'A' + 10;
    return value < base ? value : -1;
}

// A number that names a character: not NUL, no surrogate, within Unicode.
std::optional<char32_t> NumberedCharacter(std::u16string_view digits, int base) {
    // "&#;" and "&#x;" get here with no digits.
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char16_t unit : digits) {
        const int digit = DigitValue(unit, base);
        if (digit < 0) return std::nullopt;
        // Value is at most 0x10FFFF before this step, so even in base 16 the result is at most
        // 0x10FFFFF and fits 32 bits. For "39" it goes 3, then 3 * 10 + 9 = 39, the apostrophe.
        value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
        if (value > 0x10FFFF) return std::nullopt;  // also keeps the sum from overflowing
    }
    // AppendCharacter would write a surrogate as a lone unit, which is not well-formed UTF-16.
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return static_cast<char32_t>(value);
}

// The character of the reference between "&" and ";" (body), if it is one.
std::optional<char32_t> ReferencedCharacter(std::u16string_view body) {
    // The hex form is tested before the decimal one, as both begin with "#": "#x41" taken as
    // decimal would fail at the "x".
    if (body.size() >= 2 && body[0] == u'#' && (body[1] == u'x' || body[1] == u'X'))
        return NumberedCharacter(body.substr(2), 16);
    if (!body.empty() && body[0] == u'#') return NumberedCharacter(body.substr(1), 10);
    // The table could not match such a name either; this only spares the search.
    if (body.size() > kLongestName) return std::nullopt;
    return NamedCharacter(body);
}

// Expects a character of at most 0x10FFFF, which both the table and NumberedCharacter keep to; a
// larger one would give a wrong pair.
void AppendCharacter(std::u16string& text, char32_t character) {
    if (character < 0x10000) {
        text += static_cast<char16_t>(character);
        return;
    }
    // The 20 bits above 0x10000 are split into two halves of ten. For U+1F600, above is 0xF600:
    // the high half 0x3D gives 0xD83D and the low half 0x200 gives 0xDE00.
    const char32_t above = character - 0x10000;
    text += static_cast<char16_t>(0xD800 + (above >> 10));
    text += static_cast<char16_t>(0xDC00 + (above & 0x3FF));
}

}  // namespace

// The result refers to text or to scratch, so both must outlive its use, and they must be two
// different strings: scratch is cleared while text is still being read.
const std::u16string& ReadableText(const std::u16string& text, std::u16string& scratch) {
    std::size_t amp = text.find(u'&');
    if (amp == std::u16string::npos) return text;
    // Everything in text before this index is already in scratch. Zero also means that nothing has
    // been decoded yet, as a decoded reference moves it past its ";".
    std::size_t done = 0;
    while (amp != std::u16string::npos) {
        // Only a short run is looked at, so that a long text of "&"s stays quick.
        const std::size_t last = std::min(text.size(), amp + 2 + kLongestBody);
        // Another "&" ends the run too: in "AT&T &amp;" the first "&" gives up at the second,
        // which then gets its own turn.
        std::size_t end = amp + 1;
        while (end < last && text[end] != u';' && text[end] != u'&') ++end;
        const std::optional<char32_t> character =
            end < last && text[end] == u';'
                ? ReferencedCharacter(std::u16string_view(text).substr(amp + 1, end - amp - 1))
                : std::nullopt;
        // The "&" stays as written: done does not move, so it is copied later along with the text
        // around it. The search goes on right after this "&", not after the run, so that a
        // reference starting inside the run is still found.
        if (!character) {
            amp = text.find(u'&', amp + 1);
            continue;
        }
        // Clearing waits for the first valid reference; what an earlier call left in scratch goes
        // here.
        if (done == 0) {
            scratch.clear();
            scratch.reserve(text.size());  // a reference is never shorter than its character
        }
        // Copies the text since the last decoded reference, refused references included. With
        // "a&lt;b", amp is 1 and end is 4: "a" is copied, "<" added and done becomes 5; the "b"
        // follows after the loop.
        scratch.append(text, done, amp - done);
        AppendCharacter(scratch, *character);
        done = end + 1;
        // The search runs on in text, not in scratch, which is why a decoded "&" cannot start a
        // new reference.
        amp = text.find(u'&', done);
    }
    // There were "&"s but no valid reference: scratch still holds whatever the caller had in it.
    if (done == 0) return text;
    // When text ends with a decoded reference, done equals its size and this adds nothing.
    scratch.append(text, done, std::u16string::npos);
    return scratch;
}

// Returning by value copies the result before the local scratch goes away.
std::u16string ReadableCopy(const std::u16string& text) {
    std::u16string scratch;
    return ReadableText(text, scratch);
}
