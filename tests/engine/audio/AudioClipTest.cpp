/*
 * Checks the way from sound file bytes to playable samples: the WAV decoder and writer, then the
 * clip loading built on decoding. The WAV inputs are mostly assembled in memory by a small
 * builder, so a case can choose its own format tag, width and channels, while the clip tests read
 * fixture or temporary files through the assets root. Decoding reports trouble as text, with an
 * empty string for success, and the tests look for a telling part of that text. The later tests
 * cover when decoded samples are shared, held, released or first produced.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Assets.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::FixturePath;
using testing_support::TempFolder;

namespace {

// A WAV file with one fmt chunk and one data chunk.
std::vector<uint8_t> Wav(uint16_t tag, int channels, int rate, int bits, const std::vector<uint8_t>& data,
                         bool extensible = false) {
    std::vector<uint8_t> b;
    // WAV numbers are little-endian, so the lowest byte goes first: 40 is written as 28 00 00 00
    // in hex.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
    auto tagText = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    // The extensible form adds 24 bytes to the plain 16: a two-byte length and the 22 bytes it
    // announces.
    uint32_t fmtSize = extensible ? 40 : 16;
    tagText("RIFF");
    // The RIFF size counts what follows it: the WAVE tag, then both chunks with their 8-byte
    // headers. Two bytes of plain data give 4 + 8 + 16 + 8 + 2 = 38.
    u32(4 + 8 + fmtSize + 8 + uint32_t(data.size()));
    tagText("WAVE");
    tagText("fmt ");
    u32(fmtSize);
    // 0xFFFE marks the extensible layout, in which the real format tag moves into the extension
    // below.
    u16(extensible ? 0xFFFE : tag);
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    // Bytes per second: 22050 Hz in 16-bit stereo gives 22050 * 2 * 16 / 8 = 88200.
    u32(uint32_t(rate * channels * bits / 8));
    u16(uint16_t(channels * bits / 8));
    u16(uint16_t(bits));
    if (extensible) {
        // The 22 bytes are two for the valid bits, four for the speaker mask and sixteen for the
        // subformat, whose first two bytes hold the tag.
        u16(22);
        u16(uint16_t(bits));
        u32(3);
        u16(tag);
        for (int i = 0; i < 14; ++i) b.push_back(0);
    }
    tagText("data");
    u32(uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

std::vector<uint8_t> FloatBytes(std::initializer_list<float> values) {
    std::vector<uint8_t> out(values.size() * 4);
    std::memcpy(out.data(), std::data(values), out.size());
    return out;
}

}  // namespace

TEST(WavFile, DecodesEverySampleFormatToSixteenBits) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int channels;
        std::vector<int16_t> samples;
    };
    // The expected values follow from the scaling. 8-bit samples are unsigned around 0x80, so 0xFF
    // becomes 127 << 8 and 0x00 becomes -32768. The 24-bit bytes 11 34 12 are 0x123411, whose
    // upper 16 bits are 0x1234. Floats scale by 32767, so 0.5 rounds to 16384, and -2 is clamped
    // to -1 first, which gives -32767. The last case holds three samples, one and a half stereo
    // frames, and the half frame is dropped.
    const std::vector<Case> cases = {
        {"8-bit", Wav(1, 1, 8000, 8, {0x80, 0xFF, 0x00}), 1, {0, 127 << 8, -32768}},
        {"16-bit stereo", Wav(1, 2, 22050, 16, {0x01, 0x00, 0xFF, 0xFF}), 2, {1, -1}},
        {"24-bit keeps the top bits", Wav(1, 1, 44100, 24, {0x11, 0x34, 0x12}), 1, {0x1234}},
        {"32-bit", Wav(1, 1, 44100, 32, {0, 0, 0x00, 0x80}), 1, {-32768}},
        {"float, clamped", Wav(3, 1, 48000, 32, FloatBytes({0.5f, -2.0f})), 1, {16384, -32767}},
        {"extensible PCM", Wav(1, 1, 16000, 16, {0x10, 0x00}, true), 1, {16}},
        {"odd sample dropped from a stereo frame", Wav(1, 2, 8000, 16, {1, 0, 2, 0, 3, 0}), 2, {1, 2}},
    };
    for (const Case& c : cases) {
        PcmData pcm;
        EXPECT_EQ(WavFile::Decode(c.file, pcm), "") << c.what;
        EXPECT_EQ(pcm.channels, c.channels) << c.what;
        EXPECT_EQ(pcm.samples, c.samples) << c.what;
    }
}

TEST(WavFile, RefusesWhatItCannotPlay) {
    auto noData = Wav(1, 1, 8000, 16, {});
    // With no samples the file ends in the bare 8-byte data header, so cutting 8 bytes leaves a
    // valid fmt chunk and nothing after it.
    noData.erase(noData.end() - 8, noData.end());  // drop the data chunk header
    const std::vector<std::pair<std::vector<uint8_t>, std::string>> cases = {
        {{'R', 'I', 'F', 'F'}, "not a RIFF WAVE"},
        {Wav(2, 1, 8000, 4, {0, 0}), "neither PCM nor float"},
        {Wav(1, 3, 8000, 16, {0, 0, 0, 0, 0, 0}), "3 channels"},
        {Wav(1, 1, 4000, 16, {0, 0}), "sample rate 4000"},
        {Wav(1, 1, 8000, 12, {0, 0}), "12-bit"},
        {noData, "no data chunk"},
    };
    for (const auto& [file, reason] : cases) {
        PcmData pcm;
        // A substring is enough, so the wording around the reason can change without breaking the
        // case.
        EXPECT_NE(WavFile::Decode(file, pcm).find(reason), std::string::npos) << reason;
    }
}

TEST(WavFile, WritesWhatItReads) {
    TempFolder tmp;
    // The samples include both ends of the 16-bit range, where a scaling or sign mistake in
    // writing or reading would show.
    PcmData pcm{2, 44100, {0, 1, -1, 32767, -32768, 12}};
    ASSERT_TRUE(WavFile::Write(tmp.File("out.wav"), pcm));
    std::ifstream in(tmp.File("out.wav"), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    PcmData back;
    ASSERT_EQ(WavFile::Decode(bytes, back), "");
    EXPECT_EQ(back.samples, pcm.samples);
    EXPECT_EQ(back.sampleRate, 44100);
}

TEST(AudioClip, LoadsWavAndVorbisAndSharesThem) {
    Assets::SetRoot(FixturePath(""));
    for (const char* path : {"audio/beep.wav", "audio/beep.ogg"}) {
        std::string error;
        AudioClipRef clip = AudioClip::Load(AssetPath{path}, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->Channels(), 1) << path;
        EXPECT_EQ(clip->SampleRate(), 22050) << path;
        EXPECT_NEAR(clip->Length(), 0.5f, 0.02f) << path;
        EXPECT_EQ(clip->Path().path, path);
        // The first clip is still held here, so an equal reference means the second load shared it
        // and did not build another.
        EXPECT_EQ(AudioClip::Load(AssetPath{path}), clip) << "cached";
        int peak = 0;
        for (int16_t s : clip->Samples()) peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 3000) << path << " decodes to real sound";
    }
}

TEST(AudioClip, AClipDecodedWhileHeldWaitsForTheNextLoadThenBelongsToItsUsers) {
    Assets::SetRoot(FixturePath(""));
    const AssetPath path{"audio/beep.ogg"};
    // A weak pointer watches the clip without keeping it alive, so the hold alone can be what
    // stops it from expiring.
    std::weak_ptr<const AudioClip> checked;
    AudioClip::HoldDecoded(true);
    checked = AudioClip::Load(path);  // the check's own copy, dropped at once as a check drops its objects
    AudioClip::HoldDecoded(false);
    ASSERT_FALSE(checked.expired()) << "the checked clip stays decoded for the load";
    std::weak_ptr<const AudioClip> loaded;
    {
        // The inner scope makes this the last strong reference. When it closes, the clip must go,
        // which shows that the hold gave up its own share on this load.
        AudioClipRef clip = AudioClip::Load(path);
        EXPECT_EQ(clip, checked.lock()) << "the load takes the checked copy instead of decoding again";
        loaded = clip;
    }
    EXPECT_TRUE(loaded.expired()) << "once handed on, the clip goes with its last user";
    std::string error;
    AudioClip::HoldDecoded(true);
    EXPECT_FALSE(AudioClip::Load(AssetPath{"audio/missing.ogg"}, &error)) << "a hold still reports a bad clip";
    // Holding is switched through static calls, so it is turned off again before the test ends.
    AudioClip::HoldDecoded(false);
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST(AudioClip, ExplainsWhyAFileCannotBeLoaded) {
    TempFolder tmp;
    tmp.Write("noise.wav", "this is no sound");
    tmp.Write("broken.ogg", "OggS and then nothing");
    // Nothing writes missing.wav, and the path that climbs out of the root must be refused for its
    // form, not for being absent.
    Assets::SetRoot(tmp.Path());
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"missing.wav", "cannot read"},
        {"noise.wav", "not a RIFF WAVE"},
        {"broken.ogg", "not a readable Ogg Vorbis"},
        {"../escape.wav", "relative to the assets folder"},
    };
    for (const auto& [path, reason] : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::Load(AssetPath{path}, &error)) << path;
        EXPECT_NE(error.find(reason), std::string::npos) << path << ": " << error;
    }
}

TEST(AudioClip, ADeferredClipDecodesOnceWhenItsSamplesAreFirstAskedFor) {
    struct Case {
        const char* what;
        size_t decodedFrames;
    } cases[] = {{"exactly as promised", 4}, {"longer: cut", 6}, {"shorter: padded with silence", 2}, {"nothing", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int decodes = 0;
        // The clip promises two channels of four frames, eight samples, before anything is
        // decoded. Length and frame count come from that promise, and the counter in the callback
        // shows when decoding really happens.
        auto clip = AudioClip::Deferred("track", 2, 8000, 4, [&] {
            ++decodes;
            return std::vector<int16_t>(c.decodedFrames * 2, 7);
        });
        EXPECT_EQ(clip->Frames(), 4u);
        EXPECT_FLOAT_EQ(clip->Length(), 4.0f / 8000);
        EXPECT_EQ(decodes, 0) << "its length needs no decoding";
        const std::vector<int16_t>& s = clip->Samples();
        ASSERT_EQ(s.size(), 8u);
        // Whatever the decoder returns is fitted to the promised eight samples: six frames are cut
        // to eight sevens, and two frames give four sevens followed by four zeros.
        for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i], i < c.decodedFrames * 2 ? 7 : 0) << i;
        // The same address shows that a second request reuses the stored samples, so references to
        // them stay good while the clip lives.
        EXPECT_EQ(&clip->Samples(), &s);
        EXPECT_EQ(decodes, 1);
    }
}
