#include "ui/toolkit/Fonts.h"
#include "ui/toolkit/OstGlobalLNF.h"

#include <gtest/gtest.h>

namespace
{
    juce::Font namedFont (const juce::String& name, int flags = juce::Font::plain)
    {
        return juce::Font (name, 16.0f, flags);
    }
}

TEST (Fonts, EmbeddedTypefacesAreMadeOnceAndCarryTheirFamilies)
{
    const auto typefaces = EmbeddedTypefaces::get();

    ASSERT_NE (typefaces.medium, nullptr);
    ASSERT_NE (typefaces.light, nullptr);
    ASSERT_NE (typefaces.bold, nullptr);
    ASSERT_NE (typefaces.jost, nullptr);

    EXPECT_EQ (getMontserratMediumTypeface().get(), typefaces.medium.get());
    EXPECT_EQ (getJostBlackTypeface().get(), getJostBlackTypeface().get());

    EXPECT_EQ (typefaces.medium->getName() + " " + typefaces.medium->getStyle(), "Montserrat Medium");
    EXPECT_EQ (typefaces.light->getName() + " " + typefaces.light->getStyle(), "Montserrat Light");
    EXPECT_EQ (typefaces.bold->getName() + " " + typefaces.bold->getStyle(), "Montserrat Bold");
    EXPECT_EQ (typefaces.jost->getName() + " " + typefaces.jost->getStyle(), "Jost Black");
}

TEST (Fonts, MakersCarryTheirTypefaceAndHeight)
{
    const struct { juce::Font font; juce::Typeface::Ptr typeface; } cases[] = {
        { makeMontserratFont (17.0f), getMontserratMediumTypeface() },
        { makeMontserratBoldFont (17.0f), getMontserratBoldTypeface() },
        { makeMontserratLightFont (17.0f), getMontserratLightTypeface() },
        { makeJostFont (17.0f), getJostBlackTypeface() },
        { makeMontserratFontWithFallback (17.0f), getMontserratMediumTypeface() },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.font.getTypefacePtr().get(), c.typeface.get()) << c.font.getTypefaceName();
        EXPECT_FLOAT_EQ (c.font.getHeight(), 17.0f);
        // A font of a maker resolves to its own typeface, so a look-and-feel lookup agrees with it.
        EXPECT_EQ (resolveTypeface (c.font).get(), c.typeface.get()) << c.font.getTypefaceName();
    }

    EXPECT_TRUE (makeMontserratBoldFont (12.0f).isBold());
    EXPECT_FALSE (makeMontserratFont (12.0f).isBold());
}

TEST (Fonts, NamesResolveToTheirTypeface)
{
    const auto t = EmbeddedTypefaces::get();
    const struct { juce::String name; int flags; juce::Typeface* expected; } cases[] = {
        { "Montserrat Light", juce::Font::plain, t.light.get() },
        { "Montserrat Light", juce::Font::bold, t.light.get() },
        { "Montserrat", juce::Font::bold, t.bold.get() },
        { "Montserrat", juce::Font::plain, t.medium.get() },
        { "MONTSERRAT", juce::Font::bold, t.bold.get() },
        { "Jost", juce::Font::plain, t.jost.get() },
        { "Jost", juce::Font::bold, t.jost.get() },
        { "Montserrat Jost", juce::Font::plain, t.medium.get() },
        { juce::Font::getDefaultSansSerifFontName(), juce::Font::plain, t.medium.get() },
        { "Helvetica", juce::Font::bold, t.medium.get() },
    };

    for (const auto& c : cases)
        EXPECT_EQ (resolveTypeface (namedFont (c.name, c.flags), t).get(), c.expected) << c.name << " " << c.flags;
}

TEST (Fonts, MissingTypefacesFallBackAlongTheOrder)
{
    const auto all = EmbeddedTypefaces::get();

    auto withoutLight = all;
    withoutLight.light = nullptr;
    EXPECT_EQ (resolveTypeface (namedFont ("Montserrat Light", juce::Font::bold), withoutLight).get(), all.bold.get());
    EXPECT_EQ (resolveTypeface (namedFont ("Montserrat Light"), withoutLight).get(), all.medium.get());

    auto onlyJost = EmbeddedTypefaces { nullptr, nullptr, nullptr, all.jost };
    EXPECT_EQ (resolveTypeface (namedFont ("Montserrat Jost"), onlyJost).get(), all.jost.get());
    EXPECT_EQ (resolveTypeface (namedFont ("Jost"), onlyJost).get(), all.jost.get());
    EXPECT_EQ (resolveTypeface (namedFont ("Montserrat"), onlyJost), nullptr);

    auto withoutJost = all;
    withoutJost.jost = nullptr;
    EXPECT_EQ (resolveTypeface (namedFont ("Jost"), withoutJost).get(), all.medium.get());

    EXPECT_EQ (resolveTypeface (namedFont ("Jost"), EmbeddedTypefaces {}), nullptr);
}

TEST (Fonts, GlobalLookAndFeelMapsFontsToTheEmbeddedTypefaces)
{
    OstGlobalLNF lookAndFeel;
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (namedFont ("Montserrat", juce::Font::bold)).get(),
               getMontserratBoldTypeface().get());
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font (14.0f)).get(), getMontserratMediumTypeface().get());
}
