/*
 * Converts between the model's two state slots and the single block of bytes a host saves. Writing
 * lays a snapshot of the model out as XML attributes and base64 text. Reading passes through
 * decode, decodeTorvelState and readSlot, which fill a Restore without touching the model; only a
 * complete result is handed over, and accepts runs the same decoding and drops it. Bypass belongs
 * to the processor and not to a slot, so it travels as an attribute of the root.
 */
#include "HostStateChunk.h"

#include "DirtyRules.h"
#include "PresetDocument.h"

#include <limits>

namespace
{
    namespace Chunk
    {
        // These strings are the stored format, so changing one loses that value from saved
        // sessions. Slot names are composed, as in "preset" + "A" + "Path". Some are also spelled
        // out as literals in write and decode, and both spellings must agree.
        inline constexpr const char* root               = "TorvelState";
        inline constexpr const char* isStateA           = "isStateA";
        inline constexpr const char* globalBypassOn     = "globalBypassOn";
        inline constexpr const char* presetPrefix       = "preset";
        inline constexpr const char* pathSuffix         = "Path";
        inline constexpr const char* infoPanelVisible   = "infoPanelVisible";
        inline constexpr const char* uiShortcutsEnabled = "uiShortcutsEnabled";
        inline constexpr const char* pluginVersion      = "pluginVersion";
        inline constexpr const char* statePrefix        = "STATE_";
        inline constexpr const char* uiState            = "UISTATE";
        inline constexpr const char* dirtyPrefix        = "dirty";
        inline constexpr const char* hasBaselinePrefix  = "hasBaseline";
        inline constexpr const char* baselinePrefix     = "baseline";
    }

    // Indexed by slot number: 0 is A and 1 is B, as in the snapshot and the restored records.
    const juce::StringArray slotSuffixes { "A", "B" };

    constexpr float bypassOnThreshold = 0.5f;

    juce::String flagText (bool flag) { return flag ? "1" : "0"; }

    /** The first child element whose tag is exactly the name; the framework's own lookup ignores case. */
    const juce::XmlElement* childNamed (const juce::XmlElement& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildIterator())
            if (child->getTagName() == name)
                return child;

        return nullptr;
    }

    /** "uiShortcutsEnabled" is read as atoi reads it: white space, a sign, digits; on unless 0. */
    bool readShortcutsSetting (const juce::XmlElement& root)
    {
        if (! root.hasAttribute (Chunk::uiShortcutsEnabled))
            return true;

        auto text = root.getStringAttribute (Chunk::uiShortcutsEnabled).getCharPointer().findEndOfWhitespace();

        if (*text == '+' || *text == '-')
            ++text;

        // No number is built, so a long value cannot overflow. "007" is on; "-0", "0x1" and "yes"
        // are off, because the scan ends before it meets a digit other than 0.
        for (; juce::CharacterFunctions::isDigit (*text); ++text)
            if (*text != '0')
                return true;

        return false;
    }
}

//==============================================================================
void HostStateChunk::write (juce::MemoryBlock& dest)
{
    // Held to the end, so the flags, references and snapshot describe the same moment.
    const juce::ScopedLock sl (model.getStateLock());

    juce::XmlElement root (Chunk::root);
    root.setAttribute (Chunk::isStateA, flagText (model.isStateAActive()));
    root.setAttribute (Chunk::globalBypassOn, flagText (liveBypassValue() > bypassOnThreshold));

    const auto presetA = model.getStatePresetRef (0);
    const auto presetB = model.getStatePresetRef (1);
    // Each reference is stored under two names. readSlot prefers the one ending in "Path" and
    // falls back to the plain one.
    root.setAttribute ("presetAPath", presetA);
    root.setAttribute ("presetBPath", presetB);
    root.setAttribute ("presetA", presetA);
    root.setAttribute ("presetB", presetB);
    root.setAttribute (Chunk::infoPanelVisible, flagText (model.isInfoPanelVisible()));
    root.setAttribute (Chunk::uiShortcutsEnabled, flagText (model.areUiShortcutsEnabled()));
    root.setAttribute (Chunk::pluginVersion, TORVEL_VERSION_STRING);

    const auto saved = model.snapshotForHost();

    // This is the framework's own base64 form with the size in front, not the standard one, so the
    // reader needs a matching decoder.
    for (size_t slot = 0; slot < 2; ++slot)
        root.createNewChildElement (Chunk::statePrefix + slotSuffixes[(int) slot])
            ->addTextElement (saved[slot].data.toBase64Encoding());

    auto* uiState = root.createNewChildElement (Chunk::uiState);

    for (size_t slot = 0; slot < 2; ++slot)
        uiState->setAttribute (Chunk::dirtyPrefix + slotSuffixes[(int) slot], flagText (saved[slot].dirty));

    for (size_t slot = 0; slot < 2; ++slot)
        uiState->setAttribute (Chunk::hasBaselinePrefix + slotSuffixes[(int) slot], flagText (saved[slot].hasBaseline));

    for (size_t slot = 0; slot < 2; ++slot)
        uiState->setAttribute (Chunk::baselinePrefix + slotSuffixes[(int) slot], baselineToString (saved[slot].baseline));

    dest.reset();
    juce::AudioProcessor::copyXmlToBinary (root, dest);
}

//==============================================================================
bool HostStateChunk::read (const void* data, int sizeInBytes)
{
    const juce::ScopedLock sl (model.getStateLock());

    // Tested before the cast below, which would turn a negative size into a huge one.
    if (sizeInBytes <= 0)
        return false;

    auto restore = decode (data, (size_t) sizeInBytes);

    if (! restore.has_value())
        return false;

    model.restoreFromHost (restore->records, restore->chosen, restore->bypassOn, restore->shortcutsOn,
                           restore->infoPanelShown);
    return true;
}

bool HostStateChunk::accepts (const void* data, size_t sizeInBytes) const
{
    const juce::ScopedLock sl (model.getStateLock());
    // read takes its size as an int, so a block too large for that is refused before decoding.
    return sizeInBytes <= (size_t) std::numeric_limits<int>::max() && decode (data, sizeInBytes).has_value();
}

std::optional<HostStateChunk::Restore> HostStateChunk::decode (const void* data, size_t sizeInBytes) const
{
    const auto xml = decodeBinaryXml (data, sizeInBytes);

    if (xml == nullptr)
        return {};

    if (xml->getTagName() == StateIds::treeType)
    {
        // An older chunk: the bare parameter tree becomes both states, with the live "Bypass" kept.
        if (! validatePresetXml (*xml, model.getParameterTree(), {}))
            return {};

        // The tree is wrapped in a chunk of the current kind so that both formats share one
        // decoder. With no "isStateA" and no "UISTATE" in it, slot A is chosen and both slots come
        // out clean, with baselines taken from their own values.
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);

        juce::XmlElement root (Chunk::root);
        root.createNewChildElement ("STATE_A")->addTextElement (block.toBase64Encoding());
        root.createNewChildElement ("STATE_B")->addTextElement (block.toBase64Encoding());
        root.setAttribute (Chunk::globalBypassOn, flagText (liveBypassValue() >= bypassOnThreshold));
        return decodeTorvelState (root);
    }

    if (xml->getTagName() != Chunk::root)
        return {};

    return decodeTorvelState (*xml);
}

std::optional<HostStateChunk::Restore> HostStateChunk::decodeTorvelState (const juce::XmlElement& root) const
{
    Restore restore;
    auto& records = restore.records;
    const auto* uiState = childNamed (root, Chunk::uiState);

    // An unreadable slot is no error yet; it is only left not valid and dealt with below.
    for (int slot = 0; slot < 2; ++slot)
        readSlot (root, uiState, slotSuffixes[slot], records[(size_t) slot]);

    if (! records[0].valid && ! records[1].valid)
        return {};

    // Only a stored false value selects B; a missing attribute means A.
    auto chosen = root.hasAttribute (Chunk::isStateA) && ! root.getBoolAttribute (Chunk::isStateA) ? 1 : 0;

    // Has to come before the copying below, while the valid flags still tell which slot was really
    // read. With "isStateA" at 0 and a broken B, chosen goes from 1 to 0, and B then becomes a
    // copy of A.
    if (! records[(size_t) chosen].valid)
        chosen = 1 - chosen;

    // The whole record is copied, with its reference, baseline and dirty flag. Copies of a
    // ValueTree share one node, so both records then refer to the same tree.
    if (! records[0].valid)
        records[0] = records[1];
    else if (! records[1].valid)
        records[1] = records[0];

    restore.chosen = chosen;
    // The live value is the fallback for a chunk that does not store bypass.
    restore.bypassOn = liveBypassValue() >= bypassOnThreshold;

    if (root.hasAttribute (Chunk::globalBypassOn))
        restore.bypassOn = root.getBoolAttribute (Chunk::globalBypassOn);

    // When the attribute is missing the optional stays empty, so the model can tell "not stored"
    // from "hidden".
    if (root.hasAttribute (Chunk::infoPanelVisible))
        restore.infoPanelShown = root.getBoolAttribute (Chunk::infoPanelVisible);

    restore.shortcutsOn = readShortcutsSetting (root);
    return restore;
}

// Fills the record step by step and sets valid only after the last step that can fail. An early
// return may leave data or tree filled in, so valid must be checked before anything else is used.
void HostStateChunk::readSlot (const juce::XmlElement& root, const juce::XmlElement* uiState,
                               const juce::String& suffix, RestoredStateSlot& record) const
{
    const auto& parameters = model.getParameterTree();
    const auto* child = childNamed (root, Chunk::statePrefix + suffix);

    if (child == nullptr || ! decodeBase64Block (child->getAllSubText(), record.data))
        return;

    const auto xml = decodeBinaryXml (record.data);

    // The empty list admits no legacy ids, so a single unknown id makes the whole slot unusable.
    if (xml == nullptr || ! validatePresetXml (*xml, parameters, {}))
        return;

    record.tree = treeFromXml (*xml);

    // Drops "Bypass" from the slot, since it is restored separately, adds missing parameters at
    // their defaults and brings values into range.
    if (! normaliseStateTree (record.tree, parameters, { ParamIds::bypass }))
        return;

    stripStateTree (record.tree);

    // Overwrites the stored bytes, so that data and tree hold the same normalised state.
    if (! treeToStateData (record.tree, record.data))
        return;

    record.valid = true;
    record.baseline.assign ((size_t) AbStateModel::numTracked, 0.0f);

    // A chunk without "UISTATE" counts as having no saved baseline.
    const auto hasSaved = uiState != nullptr && uiState->getBoolAttribute (Chunk::hasBaselinePrefix + suffix);

    const auto pathAttribute = Chunk::presetPrefix + suffix + Chunk::pathSuffix;
    const auto plainAttribute = Chunk::presetPrefix + suffix;

    // Presence decides, not content: an empty "presetAPath" still wins over a filled "presetA".
    if (root.hasAttribute (pathAttribute))
        record.presetRef = root.getStringAttribute (pathAttribute);
    else if (root.hasAttribute (plainAttribute))
        record.presetRef = root.getStringAttribute (plainAttribute);

    juce::StringArray tokens;

    if (uiState != nullptr)
        tokens.addTokens (uiState->getStringAttribute (Chunk::baselinePrefix + suffix), ",", "");

    std::vector<double> numbers;

    // Tokens that are not numbers are dropped here and noticed below by the count. With three
    // tracked parameters, "0.5,x,1" would give three tokens but two numbers, and the whole
    // baseline would be refused.
    for (const auto& token : tokens)
        if (double value = 0.0; parseStrictNumber (token, value))
            numbers.push_back (value);

    if (hasSaved && tokens.size() == AbStateModel::numTracked && numbers.size() == (size_t) tokens.size())
    {
        // Baselines are normalised values, so a stored 1.2 becomes 1.
        for (size_t i = 0; i < numbers.size(); ++i)
            record.baseline[i] = juce::jlimit (0.0f, 1.0f, (float) numbers[i]);

        record.dirty = uiState->getBoolAttribute (Chunk::dirtyPrefix + suffix);
        return;
    }

    // No usable saved baseline: the state's own values become it, and the state is clean.
    for (int i = 0; i < AbStateModel::numTracked; ++i)
    {
        // Without a parameter at this index the entry keeps the 0 assigned above.
        if (const auto* parameter = model.getTrackedParameter (i))
        {
            // The tree holds values in the parameter's own units while the baseline runs from 0 to
            // 1. On a linear range of -30 to 30, for example, a value of 0 becomes 0.5.
            const auto value = record.tree.getChildWithProperty (StateIds::idProperty, model.getTrackedParamId (i))
                                   .getProperty (StateIds::valueProperty, 0.0);
            record.baseline[(size_t) i] = parameter->convertTo0to1 (
                parameter->getNormalisableRange().snapToLegalValue ((float) (double) value));
        }
    }

    record.dirty = false;
}

float HostStateChunk::liveBypassValue() const
{
    const auto* raw = model.getParameterTree().getRawParameterValue (ParamIds::bypass);
    return raw != nullptr ? raw->load() : 0.0f;
}
