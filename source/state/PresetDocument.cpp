/*
 * Checks preset and state XML before it is used and brings the resulting tree into a standard
 * form. parseParameterXml guards the parser against malformed text and deep nesting, the validate
 * functions check the parsed elements, and convertLegacyParams and normaliseStateTree rework the
 * tree. Legacy conversion has to run before normalising, which removes every parameter child whose
 * id is not a current one. parseStrictNumber is the shared rule for what counts as a number in
 * validation, migration and normalising.
 */
#include "PresetDocument.h"

#include "StateTreeHelpers.h"
#include "processor/ParameterIds.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace
{
    const juce::Identifier paramType { StateIds::paramType };
    const juce::Identifier idProperty { StateIds::idProperty };
    const juce::Identifier valueProperty { StateIds::valueProperty };

    constexpr double legacyGainLimitDb = 30.0;
    constexpr double legacyRatioMin = 1.5;
    constexpr double legacyRatioMax = 100.0;
    // Ratios from here up map to smashRatioIndex; lower ones are matched to the nearest entry
    // before that index.
    constexpr double legacyRatioSmashFrom = 50.0;
    constexpr int smashRatioIndex = 7;

    // Stored states are two or three levels deep; anything far deeper is hostile and would exhaust the
    // stack of the framework's recursive parser.
    constexpr int maxXmlNesting = 16;

    bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

    /** Exponents with more significant digits than this are cut down before conversion: the
        framework's reader accumulates them in an int, and no mantissa a string can hold brings an
        exponent that large back into the range of a double. */
    constexpr int maxExponentDigits = 9;

    /** Any integer with more significant digits than this lies beyond the range of a double. */
    constexpr int maxDoubleIntegerDigits = 309;

    //==============================================================================
    /** A scanner that follows the framework's XML reader closely enough to bound how deep it will
        recurse. It rejects whatever the reader would treat ambiguously, so it never counts less
        nesting than the reader builds; the documents this system writes always pass. */
    class XmlNestingScanner
    {
    public:
        // Keeps a reference, so the string must outlive the scanner. Position and depth are not
        // reset, so one instance serves for one scan.
        explicit XmlNestingScanner (const std::string& textToScan) : text (textToScan) {}

        // Bytes outside markup are skipped singly, which is sound in UTF-8 because '<' and '&'
        // cannot occur inside a longer sequence. Elements still open at the end are left for the
        // parser to judge.
        bool isSafe()
        {
            while (pos < text.size())
            {
                if (text[pos] == '<')
                {
                    if (! scanMarkup())
                        return false;
                }
                else if (text[pos] == '&')
                {
                    if (! skipEntity())
                        return false;
                }
                else
                {
                    ++pos;
                }
            }

            return true;
        }

    private:
        static bool isSpace (char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

        // ASCII only, so a tag or attribute name with other letters makes the scan fail.
        static bool isNameChar (char c) noexcept
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                   || c == '_' || c == '-' || c == ':' || c == '.';
        }

        bool startsWith (const char* prefix) const { return text.compare (pos, std::strlen (prefix), prefix) == 0; }

        // An unterminated construct has no known end, so it fails the scan instead of running to
        // the end of the text.
        bool skipPast (const char* terminator)
        {
            const auto found = text.find (terminator, pos);

            if (found == std::string::npos)
                return false;

            pos = found + std::strlen (terminator);
            return true;
        }

        void skipSpaces()
        {
            while (pos < text.size() && isSpace (text[pos]))
                ++pos;
        }

        bool skipName()
        {
            const auto start = pos;

            while (pos < text.size() && isNameChar (text[pos]))
                ++pos;

            return pos > start;
        }

        // Expects pos on the '&'. The five predefined names pass in either case, as do numeric
        // forms such as "&#65;" and "&#x41;". Other names are refused; they would need a
        // declaration, which scanMarkup does not admit.
        bool skipEntity()
        {
            ++pos;

            for (auto* named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            {
                const auto length = std::strlen (named);

                if (juce::String (text.substr (pos, length)).equalsIgnoreCase (named))
                {
                    pos += length;
                    return true;
                }
            }

            if (pos >= text.size() || text[pos] != '#')
                return false;

            ++pos;
            const bool hex = pos < text.size() && (text[pos] == 'x' || text[pos] == 'X');
            pos += hex ? 1 : 0;

            int digits = 0;

            while (pos < text.size() && (hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) text[pos]) >= 0
                                             : isDigit ((juce::juce_wchar) text[pos])))
            {
                ++pos;
                ++digits;
            }

            // Up to eight digits fit in 32 bits, whether hexadecimal or decimal. "&#;" and
            // "&#123456789;" both fail.
            if (digits == 0 || digits > 8 || pos >= text.size() || text[pos] != ';')
                return false;

            ++pos;
            return true;
        }

        // Expects pos on the opening quote. Only the same kind of quote closes the value, so an
        // apostrophe may stand between double quotes.
        bool skipQuotedValue()
        {
            const auto quote = text[pos++];

            while (pos < text.size() && text[pos] != quote)
            {
                if (text[pos] == '<')
                    return false;

                if (text[pos] == '&')
                {
                    if (! skipEntity())
                        return false;
                }
                else
                {
                    ++pos;
                }
            }

            if (pos >= text.size())
                return false;

            ++pos;
            return true;
        }

        // The longer prefixes must be tested first, since comments and CDATA sections also start
        // with "<!". Comments, CDATA sections and processing instructions leave the depth
        // unchanged.
        bool scanMarkup()
        {
            if (startsWith ("<!--"))
            {
                // Stepping over the opening first keeps "<!-->" from being closed by its own two
                // dashes.
                pos += 4;
                return skipPast ("-->");
            }

            if (startsWith ("<![CDATA["))
                return skipPast ("]]>");

            if (startsWith ("<?"))
                return skipPast ("?>");

            // What remains is a DOCTYPE or another declaration. An entity declared there could
            // expand to elements this scan has not counted.
            if (startsWith ("<!"))
                return false;

            if (startsWith ("</"))
            {
                // A closing tag with nothing open is refused. Names are not compared here, so
                // "<a></b>" is left to the parser.
                if (--depth < 0)
                    return false;

                return skipPast (">");
            }

            return scanStartTag();
        }

        bool scanStartTag()
        {
            ++pos;
            skipSpaces();

            if (! skipName())
                return false;

            for (;;)
            {
                skipSpaces();

                if (startsWith ("/>"))
                {
                    // An element that closes itself holds no children and adds no depth.
                    pos += 2;
                    return true;
                }

                if (startsWith (">"))
                {
                    ++pos;
                    // The sixteenth open element passes and the seventeenth fails; a self-closing
                    // one may still stand inside the sixteenth.
                    return ++depth <= maxXmlNesting;
                }

                // An attribute needs a name, an equals sign and a quoted value, so "<a b>" and "<a
                // b=1>" both fail.
                if (! skipName())
                    return false;

                skipSpaces();

                if (! startsWith ("="))
                    return false;

                ++pos;
                skipSpaces();

                if (! (startsWith ("\"") || startsWith ("'")) || ! skipQuotedValue())
                    return false;
            }
        }

        const std::string& text;
        // The cursor shared by all the scanning methods. It must not pass text.size(), because
        // startsWith calls std::string::compare, which throws for a start beyond the end.
        size_t pos = 0;
        int depth = 0;
    };

    const juce::RangedAudioParameter* findParameter (const juce::AudioProcessorValueTreeState& parameters,
                                                     const juce::String& id)
    {
        return id.isEmpty() ? nullptr : parameters.getParameter (id);
    }

    // The first match wins when an id occurs twice. The result is a handle to the node inside the
    // tree, so setting a property on it changes the tree; it is invalid when nothing matches.
    juce::ValueTree findParamChild (const juce::ValueTree& tree, const juce::String& id)
    {
        for (const auto& child : tree)
            if (child[idProperty].toString() == id)
                return child;

        return {};
    }

    /** A legacy child's value. Validation has made it a strict number, and reading it strictly keeps
        an overlong exponent exact, where the framework's lenient reader wraps it round ("1e-3000000000"
        would read as infinity). */
    double legacyValueOf (const juce::ValueTree& child)
    {
        const auto text = child[valueProperty].toString();
        double value = 0.0;
        return parseStrictNumber (text, value) ? value : text.getDoubleValue();
    }

    // Searches only the entries before smashRatioIndex. The strict comparison gives a tie to the
    // lower index, so a ratio halfway between two neighbours takes the earlier one.
    int nearestRatioIndex (double ratio)
    {
        auto best = 0;

        for (int i = 1; i < smashRatioIndex; ++i)
            if (std::abs (ratio - (double) ParamIds::ratioValues[(size_t) i])
                    < std::abs (ratio - (double) ParamIds::ratioValues[(size_t) best]))
                best = i;

        return best;
    }
}

//==============================================================================
juce::StringArray PresetDocument::legacyParamIds()
{
    return { legacyClipper, legacyInGain, legacyOutGain, legacyRatioFloat };
}

// Takes an optional sign, digits with an optional point and an optional exponent, with white space
// around them. "1.", ".5" and " -2e3 " pass; ".", "1e", "0x10", "nan" and "1,5" fail. On failure
// value is left as it was.
bool parseStrictNumber (const juce::String& text, double& value)
{
    // Walked with a character pointer: indexing a UTF-8 string counts from its start every time,
    // which would make a long value take minutes.
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();

    // Moves p through its reference and returns how many characters were accepted. It stops at the
    // terminator, which neither predicate accepts.
    const auto skip = [&p] (auto&& accepts)
    {
        int count = 0;

        for (; accepts (*p); ++p)
            ++count;

        return count;
    };

    const auto isZero = [] (juce::juce_wchar c) { return c == '0'; };

    if (*p == '+' || *p == '-')
        ++p;

    // Zeros are counted apart because they add length but no magnitude; however many stand in
    // front, they do not count towards the limit on integer digits.
    const auto leadingZeros = skip (isZero);
    const auto significantIntegerDigits = skip (isDigit);
    auto digits = leadingZeros + significantIntegerDigits;

    if (*p == '.')
    {
        ++p;
        digits += skip (isDigit);
    }

    if (digits == 0)
        return false;

    auto toConvert = trimmed;

    if (*p == 'e' || *p == 'E')
    {
        ++p;

        if (*p == '+' || *p == '-')
            ++p;

        // Everything before the exponent's digits is ASCII, so its byte offset is its character index.
        const auto exponentDigitsStart = (int) (p.getAddress() - trimmed.toRawUTF8());
        // "1e-3000000000" has ten significant exponent digits and is converted as "1e-999999999",
        // which gives 0; the sign survives because the cut starts after it. "2e0000000005" has
        // only one and is converted unchanged.
        const auto exponentLeadingZeros = skip (isZero);
        const auto significantExponentDigits = skip (isDigit);

        if (exponentLeadingZeros + significantExponentDigits == 0)
            return false;

        // Cut to nines, which the framework converts to the same zero or infinity.
        if (significantExponentDigits > maxExponentDigits)
            toConvert = trimmed.substring (0, exponentDigitsStart) + juce::String::repeatedString ("9", maxExponentDigits);
    }
    else if (significantIntegerDigits > maxDoubleIntegerDigits)
    {
        // The framework's reader mis-scales integers this long instead of overflowing to infinity.
        return false;
    }

    // Anything left over, such as the unit in "12dB", makes the text no number.
    if (! p.isEmpty())
        return false;

    const auto converted = toConvert.getDoubleValue();

    // Well-formed text can still overflow, as "1e999" does, and an infinity must not reach the
    // parameters.
    if (! std::isfinite (converted))
        return false;

    value = converted;
    return true;
}

// Returns null for malformed UTF-8, for markup the scanner refuses and for text the parser itself
// cannot read. The encoding is checked first, so the scanner runs only on well-formed text.
std::unique_ptr<juce::XmlElement> parseParameterXml (const juce::String& text)
{
    // The framework's UTF-8 reader trusts lead bytes and would step past the end of a broken
    // sequence, so only well-formed text is handed to it.
    const auto* raw = text.toRawUTF8();
    const std::string utf8 (raw);

    if (! juce::CharPointer_UTF8::isValidString (raw, (int) utf8.size()) || ! XmlNestingScanner (utf8).isSafe())
        return {};

    return juce::XmlDocument (text).getDocumentElement();
}

// Expects a flat list: apart from blank text, each child must be a parameter element with an id, a
// strict number and no children of its own. A document without children passes.
bool validateParamElements (const juce::XmlElement& document,
                            const juce::AudioProcessorValueTreeState& parameters,
                            const juce::StringArray& legacyIds)
{
    std::map<juce::String, double> seen;

    for (auto* child : document.getChildIterator())
    {
        if (child->isTextElement() && child->getText().trim().isEmpty())
            continue;

        // The tag name is compared directly: XmlElement::hasTagName asserts on a case mismatch.
        if (! child->getTagName().equalsIgnoreCase (paramType.toString()))
            return false;

        if (child->getFirstChildElement() != nullptr)
            return false;

        if (! child->hasAttribute (idProperty.toString()) || ! child->hasAttribute (valueProperty.toString()))
            return false;

        const auto id = child->getStringAttribute (idProperty.toString());

        // A legacy id passes only when the caller lists it, so each caller decides whether it
        // takes old documents.
        if (id.isEmpty() || (findParameter (parameters, id) == nullptr && ! legacyIds.contains (id)))
            return false;

        double value = 0.0;

        if (! parseStrictNumber (child->getStringAttribute (valueProperty.toString()), value))
            return false;

        // emplace keeps the first value for an id. A repeat is accepted if it is numerically
        // equal, so "1" and "1.00" agree, while "1" and "2" contradict each other and fail the
        // document.
        const auto [earlier, isFirst] = seen.emplace (id, value);

        if (! isFirst && earlier->second != value)
            return false;
    }

    return true;
}

bool validatePresetXml (const juce::XmlElement& document,
                        const juce::AudioProcessorValueTreeState& parameters,
                        const juce::StringArray& legacyIds)
{
    if (! document.getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return false;

    return validateParamElements (document, parameters, legacyIds);
}

// Clamps as a double before narrowing, since a value such as 1e300 does not fit in a float. On a
// plain range of 0 to 10 in steps of 1, 12.4 gives 10 and 3.6 gives 4.
float snapToParamRange (const juce::RangedAudioParameter& parameter, double value)
{
    const auto& range = parameter.getNormalisableRange();
    const auto clamped = juce::jlimit ((double) range.start, (double) range.end, value);
    return range.snapToLegalValue ((float) clamped);
}

void setOrAddParam (juce::ValueTree& tree, const juce::String& id, double value)
{
    auto child = findParamChild (tree, id);

    if (! child.isValid())
    {
        child = juce::ValueTree (paramType);
        child.setProperty (idProperty, id, nullptr);
        // child stays a handle to the appended node, so the value set below ends up in the tree.
        tree.appendChild (child, nullptr);
    }

    child.setProperty (valueProperty, value, nullptr);
}

// Copies the old gain to the new id, limited to 30 dB either way, so 42 becomes 30. It replaces a
// value already stored under the new id. The old child stays in the tree until normaliseStateTree
// removes it; without one, nothing changes.
void migrateLegacyGain (juce::ValueTree& tree, const juce::String& oldId, const juce::String& newId)
{
    const auto legacy = findParamChild (tree, oldId);

    if (! legacy.isValid())
        return;

    const auto gain = legacyValueOf (legacy);
    setOrAddParam (tree, newId, juce::jlimit (-legacyGainLimitDb, legacyGainLimitDb, gain));
}

void convertLegacyParams (juce::ValueTree& tree)
{
    using namespace PresetDocument;

    migrateLegacyGain (tree, legacyInGain, ParamIds::inputGain);
    migrateLegacyGain (tree, legacyOutGain, ParamIds::outputGain);

    // A continuous switch value becomes exactly 0 or 1, with 0.5 counting as on.
    if (const auto clipper = findParamChild (tree, legacyClipper); clipper.isValid())
        setOrAddParam (tree, ParamIds::safeLimiterMode,
                       legacyValueOf (clipper) >= 0.5 ? 1.0 : 0.0);

    if (const auto ratio = findParamChild (tree, legacyRatioFloat); ratio.isValid())
    {
        // The stored result is an index into the ratio list, not a ratio. 250 is limited to 100
        // and gives index 7, and 60 gives 7 as well, while 1 is raised to 1.5 and matched to the
        // nearest entry.
        const auto r = juce::jlimit (legacyRatioMin, legacyRatioMax, legacyValueOf (ratio));
        setOrAddParam (tree, ParamIds::ratio, r >= legacyRatioSmashFrom ? smashRatioIndex : nearestRatioIndex (r));
    }
}

// Works on a copy and assigns it only at the end, so a false result leaves the caller's tree as it
// was. The tree's type must equal that of the parameter state exactly.
bool normaliseStateTree (juce::ValueTree& tree,
                         const juce::AudioProcessorValueTreeState& parameters,
                         const juce::StringArray& ignoredIds)
{
    if (! tree.isValid() || tree.getType() != parameters.state.getType())
        return false;

    auto copy = tree.createCopy();
    juce::StringArray kept;

    // The index moves on only for children that stay, because removing one shifts the next into
    // its place.
    for (int i = 0; i < copy.getNumChildren();)
    {
        auto child = copy.getChild (i);

        // Children of other types are kept as they are.
        if (child.getType() != paramType)
        {
            ++i;
            continue;
        }

        const auto id = child[idProperty].toString();
        const auto* parameter = findParameter (parameters, id);

        // Removes unknown ids, ids the caller ignores and repeats of an id already kept, so the
        // first occurrence wins. Their values are not parsed, so a bad number in one of them
        // causes no failure.
        if (parameter == nullptr || ignoredIds.contains (id) || kept.contains (id))
        {
            copy.removeChild (i, nullptr);
            continue;
        }

        double value = 0.0;

        if (! parseStrictNumber (child[valueProperty].toString(), value))
            return false;

        child.setProperty (valueProperty, (double) snapToParamRange (*parameter, value), nullptr);
        kept.add (id);
        ++i;
    }

    // Adds each parameter the tree lacks, so an incomplete state yields defaults and not gaps.
    // Ignored ids are left out here too, or the loop would bring back what the first one removed.
    for (auto* p : parameters.processor.getParameters())
    {
        const auto* parameter = dynamic_cast<const juce::RangedAudioParameter*> (p);

        if (parameter == nullptr || ignoredIds.contains (parameter->paramID) || kept.contains (parameter->paramID))
            continue;

        const auto& range = parameter->getNormalisableRange();
        // getDefaultValue is normalised while the tree stores real units, hence the conversion: on
        // a linear range of -30 to 30, a default of 0.5 is stored as 0.
        const auto normalisedDefault = juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue());
        setOrAddParam (copy, parameter->paramID, range.snapToLegalValue (range.convertFrom0to1 (normalisedDefault)));
    }

    // Points the caller's handle at the new node; other handles to the old tree do not see the
    // change.
    tree = copy;
    return true;
}
