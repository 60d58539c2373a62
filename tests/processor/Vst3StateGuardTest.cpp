/*
 * Tests what stands between a host's saved state and the framework's VST3 wrapper: a byte-level
 * check of the chunk, a guard that takes the place of the wrapper's IComponent, and the memory
 * stream that carries the bytes. Helpers build a chunk in the wrapper's framing, and the tests
 * then damage copies of it. For the guard, a fake component counts calls and references, which
 * shows what was forwarded and what was held back. A successful query hands out a reference, so
 * the tests must pair it with a release or the final counts are off.
 */
#include "processor/Vst3ChunkCheck.h"
#include "processor/Vst3MemoryStream.h"
#include "processor/Vst3StateGuard.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
    using namespace Steinberg;

    constexpr char magic[] = "JUCEPrivateData";
    // The terminating zero is left out because the chunk ends with the 15 characters alone.
    constexpr size_t magicSize = sizeof (magic) - 1;

    // The processor's own part of a chunk. It comes out the same on each call, so the tests can
    // call this again to learn the expected size.
    juce::MemoryBlock processorChunk()
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("TorvelState"), block);
        return block;
    }

    juce::MemoryBlock treeBytes (const juce::ValueTree& tree)
    {
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        return out.getMemoryBlock();
    }

    /** A component state laid out as the framework's VST3 wrapper writes it. */
    juce::MemoryBlock wrapperChunk (const juce::MemoryBlock& ours, const juce::MemoryBlock& privateTree)
    {
        // The order is the processor's data, 8 zero bytes, the tree, the tree's length in 8 bytes,
        // then the magic. A reader starts at the end: the length sits 23 bytes before it and tells
        // how far back the tree begins. The framing adds 31 bytes in total.
        juce::MemoryOutputStream out;
        out.write (ours.getData(), ours.getSize());
        out.writeInt64 (0);
        out.write (privateTree.getData(), privateTree.getSize());
        out.writeInt64 ((juce::int64) privateTree.getSize());
        out.write (magic, magicSize);
        return out.getMemoryBlock();
    }

    juce::MemoryBlock bypassTree (bool on)
    {
        // The type name of the private tree is the same text as the magic at the chunk's end.
        juce::ValueTree tree (magic);
        tree.setProperty ("Bypass", on, nullptr);
        return treeBytes (tree);
    }

    // Overwrites the length field in place and moves nothing else, so the stated length and the
    // real tree can disagree. The chunk must hold at least the 23 bytes of length and magic.
    void setStoredSize (juce::MemoryBlock& chunk, juce::uint64 value)
    {
        // The field is little-endian on every platform, matching what writeInt64 produces.
        const auto little = juce::ByteOrder::swapIfBigEndian (value);
        std::memcpy (static_cast<char*> (chunk.getData()) + chunk.getSize() - magicSize - 8, &little, 8);
    }

    /** Replaces the private tree, keeping the framing consistent. */
    juce::MemoryBlock withTreeBytes (std::initializer_list<int> bytes)
    {
        juce::MemoryBlock tree;
        // The bytes arrive as ints so that literals such as 0xFF need no cast. The single byte
        // copied from each is its lowest one on a little-endian machine.
        for (auto b : bytes)
            tree.append (&b, 1);
        return wrapperChunk (processorChunk(), tree);
    }

    TEST (Vst3ChunkCheck, AcceptsWhatTheWrapperWritesAndReportsTheProcessorsPart)
    {
        for (const auto on : { false, true })
        {
            const auto chunk = wrapperChunk (processorChunk(), bypassTree (on));
            size_t part = 0;
            EXPECT_TRUE (isChunkSafeForVst3Wrapper (chunk.getData(), chunk.getSize(), part));
            EXPECT_EQ (part, processorChunk().getSize());
        }

        // With no private tree the stored length is 0, but the zero marker is still there and must
        // not be counted in the processor's part.
        const auto emptyTree = wrapperChunk (processorChunk(), {});
        size_t part = 0;
        EXPECT_TRUE (isChunkSafeForVst3Wrapper (emptyTree.getData(), emptyTree.getSize(), part));
        EXPECT_EQ (part, processorChunk().getSize());

        const auto bare = processorChunk();
        EXPECT_TRUE (isChunkSafeForVst3Wrapper (bare.getData(), bare.getSize(), part));
        EXPECT_EQ (part, bare.getSize()) << "without the trailer the wrapper passes everything on";
    }

    TEST (Vst3ChunkCheck, RefusesEveryFramingTheWrapperWouldReadWrongly)
    {
        const auto good = wrapperChunk (processorChunk(), bypassTree (true));
        const auto treeSize = bypassTree (true).getSize();

        std::vector<std::pair<const char*, juce::MemoryBlock>> cases;
        // Each case damages its own copy of the good chunk, so one fault at a time is tested, and
        // its name is printed if the chunk is wrongly accepted.
        const auto add = [&] (const char* name, auto&& damage) { auto c = good; damage (c); cases.emplace_back (name, c); };

        // So close to 2^64 that adding the 31 bytes of framing wraps round to 25. A bounds check
        // done as a plain sum would let it through.
        add ("size beyond the chunk", [] (juce::MemoryBlock& c) { setStoredSize (c, ~0ull - 5); });
        // The low 32 bits are the correct length, so this is caught only if the field is compared
        // at its full width.
        add ("size 4 GiB too large", [&] (juce::MemoryBlock& c) { setStoredSize (c, (1ull << 32) + treeSize); });
        // Everything ahead of the length field, plus one byte.
        add ("size reaching the magic's start", [] (juce::MemoryBlock& c) { setStoredSize (c, c.getSize() - magicSize - 8 + 1); });
        // Leaves 7 bytes in front of the tree, one too few for the 8-byte zero marker.
        add ("size leaving no room for the zero", [] (juce::MemoryBlock& c) { setStoredSize (c, c.getSize() - magicSize - 8 - 7); });
        // The tree would start one byte early, on the marker's last zero, and so have an empty
        // type name. One too small instead starts inside the name and puts its first letter into
        // the marker.
        add ("size one too large", [&] (juce::MemoryBlock& c) { setStoredSize (c, treeSize + 1); });
        add ("size one too small", [&] (juce::MemoryBlock& c) { setStoredSize (c, treeSize - 1); });
        add ("zero marker not zero", [&] (juce::MemoryBlock& c) { static_cast<char*> (c.getData())[c.getSize() - magicSize - 8 - treeSize - 1] = 2; });
        // 0xF0 opens a four-byte UTF-8 sequence on the chunk's very last byte, so decoding the
        // tail as text would run past the end. A tail that does not match the magic is therefore
        // not automatically taken as a chunk without a trailer.
        add ("tail with a UTF-8 lead byte", [] (juce::MemoryBlock& c) { static_cast<juce::uint8*> (c.getData())[c.getSize() - 1] = 0xF0; });
        add ("tail with a lead byte but no magic", [] (juce::MemoryBlock& c) { static_cast<juce::uint8*> (c.getData())[c.getSize() - 4] = 0xC3; });

        // The hand-written trees follow ValueTree's stream format: type name with its zero,
        // property count, properties, child count, children. A count is one byte giving the number
        // of bytes that follow, with the top bit as the sign, then the value in little-endian
        // order.
        cases.emplace_back ("unterminated type name", withTreeBytes ({ 'J', 'U', 'C', 'E' }));
        cases.emplace_back ("empty type name", withTreeBytes ({ 0, 0, 0 }));
        // Four bytes follow, and they make 0x7FFFFFFF properties in a tree of a few bytes.
        cases.emplace_back ("huge property count", withTreeBytes ({ 'T', 0, 0x04, 0xFF, 0xFF, 0xFF, 0x7F, 0 }));
        // 0x81 is one byte with the sign bit set, so the count is -1.
        cases.emplace_back ("negative property count", withTreeBytes ({ 'T', 0, 0x81, 0x01, 0 }));
        cases.emplace_back ("huge child count", withTreeBytes ({ 'T', 0, 0, 0x04, 0xFF, 0xFF, 0xFF, 0x7F }));
        cases.emplace_back ("five-byte count", withTreeBytes ({ 'T', 0, 0x05, 1, 0, 0, 0, 0, 0 }));
        // The value claims 127 bytes, but just three follow: the type byte 5, 'x' and a zero.
        cases.emplace_back ("string longer than the tree", withTreeBytes ({ 'T', 0, 1, 1, 'B', 0, 1, 0x7F, 5, 'x', 0 }));
        cases.emplace_back ("binary value", withTreeBytes ({ 'T', 0, 1, 1, 'B', 0, 1, 2, 8, 0, 0 }));
        cases.emplace_back ("array value", withTreeBytes ({ 'T', 0, 1, 1, 'B', 0, 1, 2, 7, 0, 0 }));
        // The type byte 2 alone means true, so the value's length has to be 1. Here it is 2, with
        // a stray byte after the type.
        cases.emplace_back ("bool with a payload", withTreeBytes ({ 'T', 0, 1, 1, 'B', 0, 1, 2, 2, 0, 0 }));
        // The tree is complete after four bytes, and the 9 is left over. The stated length must be
        // used up exactly.
        cases.emplace_back ("bytes after the tree", withTreeBytes ({ 'T', 0, 0, 0, 9 }));
        // Each group of five bytes is a tree without properties and with one child. Nine of them
        // and the closing leaf make ten levels.
        cases.emplace_back ("children beyond the depth limit", withTreeBytes ({ 'T', 0, 0, 1, 1, 'T', 0, 0, 1, 1, 'T', 0, 0, 1, 1, 'T', 0, 0, 1, 1,
                                                                               'T', 0, 0, 1, 1, 'T', 0, 0, 1, 1, 'T', 0, 0, 1, 1, 'T', 0, 0, 1, 1,
                                                                               'T', 0, 0, 1, 1, 'T', 0, 0, 0 }));

        for (const auto& [name, chunk] : cases)
        {
            size_t part = 0;
            EXPECT_FALSE (isChunkSafeForVst3Wrapper (chunk.getData(), chunk.getSize(), part)) << name;
        }

        size_t part = 0;
        EXPECT_FALSE (isChunkSafeForVst3Wrapper (nullptr, 40, part));
        // Ten bytes cannot hold the 23 of length and magic, so the data counts as the processor's
        // alone. A null pointer, by contrast, is refused.
        EXPECT_TRUE (isChunkSafeForVst3Wrapper (good.getData(), 10, part)) << "too short for a trailer";
    }

    /** What the wrapper does with an accepted chunk, with every access checked against the chunk. */
    bool wrapperStaysInBounds (const juce::MemoryBlock& chunk, size_t reportedPart)
    {
        const auto size = (juce::uint64) chunk.getSize();

        // Without the magic at the end there is no trailer to take off, so the reported part must
        // be the whole chunk.
        if (size < magicSize + 8 || std::memcmp (static_cast<const char*> (chunk.getData()) + size - magicSize, magic, magicSize) != 0)
            return reportedPart == size;

        const auto privateSize = juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (chunk.getData()) + size - magicSize - 8);

        // The 31 bytes of marker, length and magic must fit in beside the tree.
        if (privateSize + magicSize + 16 > size)
            return false;

        const auto treeStart = size - magicSize - 8 - privateSize;
        const auto tree = juce::ValueTree::readFromData (static_cast<const char*> (chunk.getData()) + treeStart, (size_t) privateSize);
        // An empty private part yields an invalid tree and is still fine, hence the exception for
        // 0. The processor's part must stop 8 bytes before the tree, where the marker begins.
        return (privateSize == 0 || tree.isValid()) && reportedPart == treeStart - 8;
    }

    TEST (Vst3ChunkCheck, WhateverItAcceptsTheWrapperReadsWithinTheChunk)
    {
        // The fixed seed makes each run produce the same mutations, so the number printed on a
        // failure is enough to find that chunk again.
        std::mt19937 random (0x5eed);
        const auto good = wrapperChunk (processorChunk(), bypassTree (true));
        int accepted = 0;

        for (int i = 0; i < 20000; ++i)
        {
            auto chunk = good;
            auto* bytes = static_cast<juce::uint8*> (chunk.getData());
            // The last 48 bytes take in the magic, the length field and the 25 bytes before them,
            // so the changes hit the part that steers the parsing.
            const auto tailStart = chunk.getSize() - 48;

            // Changes one to four bytes. A position may be drawn twice or receive the value it
            // already had, so some chunks stay close to the good one.
            for (int n = 1 + (int) (random() % 4); --n >= 0;)
                bytes[tailStart + random() % 48] = (juce::uint8) random();

            size_t part = 0;

            if (isChunkSafeForVst3Wrapper (chunk.getData(), chunk.getSize(), part))
            {
                ++accepted;
                ASSERT_TRUE (wrapperStaysInBounds (chunk, part)) << "mutation " << i;
            }
        }

        // Keeps the loop from passing emptily: a check that refused everything would never reach
        // the assertion inside it.
        EXPECT_GT (accepted, 100);
    }

    //==============================================================================
    /** Stands in for the wrapper's component: it is the processor's play head, as the wrapper is. */
    class FakeWrapperComponent final : public Vst::IComponent, public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override { return {}; }

        tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
        {
            // Answers for one foreign interface with the address of a plain int. Tests compare
            // that address to see that a query got through to here; it must not be used as a
            // stream.
            if (Vst3Sdk::sameId (iid, IBStream_iid))
            {
                *obj = &otherInterface;
                return kResultOk;
            }

            *obj = nullptr;
            return kNoInterface;
        }

        // Only counts. Reaching 0 deletes nothing, because the fixture owns this object as a
        // member.
        uint32 PLUGIN_API addRef() override { return (uint32) ++refCount; }
        uint32 PLUGIN_API release() override { return (uint32) --refCount; }

        // The plain calls share one counter, so a test sees how many were forwarded but not which.
        // setState has a counter of its own.
        tresult PLUGIN_API initialize (FUnknown*) override { ++calls; return kResultOk; }
        tresult PLUGIN_API terminate() override { ++calls; return kResultOk; }
        tresult PLUGIN_API getControllerClassId (TUID) override { ++calls; return kResultOk; }
        tresult PLUGIN_API setIoMode (Vst::IoMode) override { ++calls; return kResultOk; }
        int32 PLUGIN_API getBusCount (Vst::MediaType, Vst::BusDirection) override { ++calls; return 1; }
        tresult PLUGIN_API getBusInfo (Vst::MediaType, Vst::BusDirection, int32, Vst::BusInfo&) override { ++calls; return kResultOk; }
        tresult PLUGIN_API getRoutingInfo (Vst::RoutingInfo&, Vst::RoutingInfo&) override { ++calls; return kResultOk; }
        tresult PLUGIN_API activateBus (Vst::MediaType, Vst::BusDirection, int32, TBool) override { ++calls; return kResultOk; }
        tresult PLUGIN_API setActive (TBool) override { ++calls; return kResultOk; }
        tresult PLUGIN_API getState (IBStream*) override { ++calls; return kResultOk; }

        tresult PLUGIN_API setState (IBStream* state) override
        {
            received.reset();
            char buffer[100];
            int32 n = 0;
            // Rewinds first, so the whole stream is collected wherever its position was on
            // arrival.
            state->seek (0, IBStream::kIBSeekSet, nullptr);
            // Reads in pieces of up to 100 bytes. At the end the stream still returns kResultOk,
            // so it is n reaching 0 that stops the loop.
            while (state->read (buffer, sizeof (buffer), &n) == kResultOk && n > 0)
                received.append (buffer, (size_t) n);
            ++setStateCalls;
            return kResultOk;
        }

        // Starts at 1 for the fixture's own hold. A living guard adds one more.
        int refCount = 1;
        int calls = 0;
        int setStateCalls = 0;
        juce::MemoryBlock received;
        int otherInterface = 0;
    };

    class Vst3StateGuardTest : public ::testing::Test
    {
    protected:
        // The caller owns the reference it gets and has to release it. The wrapper is handed over
        // as a play head, and the guard has to find the component behind it.
        Vst::IComponent* guardedComponent()
        {
            void* obj = nullptr;
            EXPECT_EQ (guard.query (Vst::IComponent_iid, &obj, &wrapper), kResultOk);
            return static_cast<Vst::IComponent*> (obj);
        }

        tresult setStateWith (Vst::IComponent& component, const juce::MemoryBlock& chunk)
        {
            // Created with new because the stream is reference counted and goes away through its
            // release() below.
            auto* stream = new Vst3MemoryStream (chunk);
            stream->seek (5, IBStream::kIBSeekSet, nullptr); // hosts need not rewind
            const auto result = component.setState (stream);
            stream->release();
            return result;
        }

        // Declared before the guard, so it is still alive while the guard is being destroyed.
        FakeWrapperComponent wrapper;
        bool processorAccepts = true;
        // The lambda reads processorAccepts at the time of the call, which lets a test change the
        // answer after the guard exists.
        Vst3StateGuard guard { [this] (const void*, size_t) { return processorAccepts; } };
    };

    TEST_F (Vst3StateGuardTest, TheComponentIdentityIsTheGuardAndEverythingElseStaysTheWrappers)
    {
        auto* component = guardedComponent();
        ASSERT_NE (component, nullptr);
        EXPECT_NE (component, static_cast<Vst::IComponent*> (&wrapper));
        EXPECT_EQ (wrapper.refCount, 2) << "the guard holds the wrapper's component";

        for (const auto* iid : { FUnknown_iid, IPluginBase_iid, Vst::IComponent_iid })
        {
            void* again = nullptr;
            EXPECT_EQ (guard.query (iid, &again, &wrapper), kResultOk);
            EXPECT_EQ (again, component);

            void* viaComponent = nullptr;
            EXPECT_EQ (component->queryInterface (iid, &viaComponent), kResultOk);
            EXPECT_EQ (viaComponent, component);
            // Two references were taken in this pass, one by guard.query and one by
            // queryInterface. Both go back, which leaves just the first one for the end of the
            // test.
            component->release();
            component->release();
        }

        void* other = nullptr;
        // For an interface it does not replace, guard.query reports kNoInterface so that the
        // caller carries on with its own lookup. The component itself passes the same query on to
        // the wrapper.
        EXPECT_EQ (guard.query (IBStream_iid, &other, &wrapper), kNoInterface) << "left to the wrapper";
        EXPECT_EQ (component->queryInterface (IBStream_iid, &other), kResultOk);
        EXPECT_EQ (other, &wrapper.otherInterface);

        component->setActive (true);
        component->getState (nullptr);
        component->initialize (nullptr);
        EXPECT_EQ (wrapper.calls, 3);

        component->release();
        EXPECT_EQ (wrapper.refCount, 1) << "the last release lets the wrapper's component go";
    }

    TEST_F (Vst3StateGuardTest, WithoutAWrapperComponentTheQueryIsLeftToTheWrapper)
    {
        struct NotAComponent : juce::AudioPlayHead
        {
            juce::Optional<PositionInfo> getPosition() const override { return {}; }
        } playHead;

        // Starts out non-null, so the check below proves that a failed query clears the pointer.
        void* obj = &playHead;
        EXPECT_EQ (guard.query (Vst::IComponent_iid, &obj, &playHead), kNoInterface);
        EXPECT_EQ (obj, nullptr);
        EXPECT_EQ (guard.query (Vst::IComponent_iid, &obj, nullptr), kNoInterface);
    }

    TEST_F (Vst3StateGuardTest, ASoundStateReachesTheWrapperWholeFromItsStart)
    {
        auto* component = guardedComponent();
        const auto chunk = wrapperChunk (processorChunk(), bypassTree (true));

        EXPECT_EQ (setStateWith (*component, chunk), kResultOk);
        EXPECT_EQ (wrapper.setStateCalls, 1);
        EXPECT_EQ (wrapper.received, chunk);
        component->release();
    }

    TEST_F (Vst3StateGuardTest, AStateTheWrapperOrTheProcessorCannotUseNeverReachesTheWrapper)
    {
        auto* component = guardedComponent();
        auto damaged = wrapperChunk (processorChunk(), bypassTree (true));
        // Claims a private tree of 2^40 bytes, far more than the chunk holds.
        setStoredSize (damaged, 1ull << 40);

        EXPECT_EQ (setStateWith (*component, damaged), kResultFalse);
        EXPECT_EQ (setStateWith (*component, {}), kResultFalse);
        EXPECT_EQ (component->setState (nullptr), kInvalidArgument);

        // From here the framing is intact and the processor's callback is what refuses the state.
        processorAccepts = false;
        EXPECT_EQ (setStateWith (*component, wrapperChunk (processorChunk(), bypassTree (true))), kResultFalse);

        EXPECT_EQ (wrapper.setStateCalls, 0);
        component->release();
    }

    TEST_F (Vst3StateGuardTest, AfterTheLastReleaseANewQueryBuildsAFreshGuard)
    {
        auto* first = guardedComponent();
        first->release();
        // The count falling to 1 and rising to 2 again shows that the second query took hold of
        // the wrapper anew. The two pointers are not compared, since a new object may get the old
        // address.
        EXPECT_EQ (wrapper.refCount, 1);

        auto* second = guardedComponent();
        ASSERT_NE (second, nullptr);
        EXPECT_EQ (wrapper.refCount, 2);
        EXPECT_EQ (setStateWith (*second, wrapperChunk (processorChunk(), bypassTree (false))), kResultOk);
        second->release();
    }

    TEST (Vst3MemoryStream, ReadsSeeksAndReportsItsSize)
    {
        auto* stream = new Vst3MemoryStream (juce::MemoryBlock ("abcdef", 6));
        char buffer[4] {};
        int32 n = 0;
        int64 pos = 0, size = 0;

        EXPECT_EQ (stream->read (buffer, 4, &n), kResultOk);
        EXPECT_EQ (n, 4);
        EXPECT_EQ (std::string (buffer, 4), "abcd");
        // Asks for 4 bytes with 2 left. Short and empty reads are no errors; the count tells how
        // much arrived, which is what the fake component's read loop relies on.
        EXPECT_EQ (stream->read (buffer, 4, &n), kResultOk);
        EXPECT_EQ (n, 2);
        EXPECT_EQ (stream->read (buffer, 4, &n), kResultOk);
        EXPECT_EQ (n, 0);

        EXPECT_EQ (stream->seek (-2, IBStream::kIBSeekEnd, &pos), kResultTrue);
        EXPECT_EQ (pos, 4);
        // A target beyond the 6 bytes is refused and leaves the position at 4.
        EXPECT_EQ (stream->seek (10, IBStream::kIBSeekSet, &pos), kResultFalse);
        EXPECT_EQ (stream->tell (&pos), kResultTrue);
        EXPECT_EQ (pos, 4);
        EXPECT_EQ (stream->getStreamSize (size), kResultTrue);
        EXPECT_EQ (size, 6);
        EXPECT_EQ (stream->write (buffer, 1, &n), kResultFalse);

        void* sizeable = nullptr;
        // The query adds a reference that is given back through the other interface. The last
        // release returning 0 shows that both interfaces share one count.
        EXPECT_EQ (stream->queryInterface (ISizeableStream_iid, &sizeable), kResultOk);
        static_cast<ISizeableStream*> (sizeable)->release();
        EXPECT_EQ (stream->release(), 0u);
    }
}
