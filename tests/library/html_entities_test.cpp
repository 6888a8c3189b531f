#include "library/html_entities.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReadableText, DecodesEntitiesAndLeavesBrokenOnesAsWritten) {
    const struct {
        const char16_t* stored;
        const char16_t* readable;
    } cases[] = {
        {u"Q&amp;A で学ぶ 猫の飼い方", u"Q&A で学ぶ 猫の飼い方"},
        {u"Q&A", u"Q&A"},
        {u"R&&D", u"R&&D"},
        {u"&lt;b&gt; &quot;x&quot; &apos;y&#39;", u"<b> \"x\" 'y'"},
        {u"caf&eacute; &copy;2020 &hellip;&mdash;&nbsp;", u"café ©2020 …—\u00A0"},
        {u"&#12354;&#x3042;&#X3042;", u"あああ"},
        {u"&#128512; &#x1F600;", u"\U0001F600 \U0001F600"},
        // Decoded once: what an entity gives is not read again.
        {u"&amp;amp; &amp;#39;", u"&amp; &#39;"},
        // Broken: no semicolon, no digits, not a number, unknown name, wrong case, out of range.
        {u"&amp", u"&amp"},
        {u"&amp more", u"&amp more"},
        {u"&#;&#x;&#xZZ;&#12a;", u"&#;&#x;&#xZZ;&#12a;"},
        {u"&unknown; &AMP_; &Amp;", u"&unknown; &AMP_; &Amp;"},
        {u"&#0; &#xD800; &#x110000; &#99999999999999999999;",
         u"&#0; &#xD800; &#x110000; &#99999999999999999999;"},
        {u"&;& &&amp;", u"&;& &&"},
        // A reference ends with ";" only: another "&" ends no reference.
        {u"R&amp&D", u"R&amp&D"},
        {u"&#39&amp;", u"&#39&"},
        {u"", u""},
        {u"&", u"&"},
    };
    for (const auto& c : cases) {
        const std::u16string stored = c.stored;
        std::u16string scratch;
        EXPECT_EQ(ReadableText(stored, scratch), std::u16string(c.readable))
            << std::string(stored.begin(), stored.end());
        EXPECT_EQ(stored, std::u16string(c.stored));
    }
}

TEST(ReadableText, ATextWithNothingToDecodeIsTheStoredTextItself) {
    const std::u16string stored = u"猫の本 & 犬の本";
    std::u16string scratch;
    EXPECT_EQ(&ReadableText(stored, scratch), &stored);
}

}  // namespace
