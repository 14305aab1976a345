// The terminal's code page 437 table against console-data's screen-font map
// it is generated from: the map's first character wherever the terminal
// makes no choice of its own, and each of its overrides.
#include <gtest/gtest.h>
#include <zlib.h>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "runtime/terminal/term_charset.h"

namespace {

// Byte -> the characters the map lists for it, in order. Read here on its
// own, not through the generator, so that a generator fault shows.
std::map<int, std::vector<uint32_t>> read_sfm(const char* path) {
    std::map<int, std::vector<uint32_t>> map;
    gzFile f = gzopen(path, "rb");
    if (!f) return map;
    char line[512];
    while (gzgets(f, line, sizeof line)) {
        std::istringstream in(line);
        std::string byte_token, token;
        if (!(in >> byte_token) || byte_token.rfind("0x", 0) != 0) continue;
        const int byte = int(std::strtol(byte_token.c_str(), nullptr, 16));
        while (in >> token && token.rfind("U+", 0) == 0)
            map[byte].push_back(uint32_t(std::strtoul(token.c_str() + 2, nullptr, 16)));
    }
    gzclose(f);
    return map;
}

class TermCharsetMap : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sfm = read_sfm(TOL_CP437_MAP); }
    static std::map<int, std::vector<uint32_t>> sfm;
};
std::map<int, std::vector<uint32_t>> TermCharsetMap::sfm;

const TermCharOverride* override_of(int byte) {
    for (const TermCharOverride& o : term_cp437_overrides())
        if (o.byte == byte) return &o;
    return nullptr;
}

TEST_F(TermCharsetMap, EveryByteNotOverriddenShowsTheMapsFirstCharacter) {
    ASSERT_EQ(sfm.size(), 256u) << TOL_CP437_MAP;
    for (int b = 0; b < 256; ++b) {
        if (override_of(b)) continue;
        ASSERT_FALSE(sfm[b].empty()) << b;
        EXPECT_EQ(term_cp437_to_unicode(uint8_t(b)), sfm[b].front()) << "byte " << b;
    }
}

TEST_F(TermCharsetMap, EachOverrideIsTheTerminalsDeliberateChoice) {
    // The choices themselves: what the terminal shows in place of the map.
    const struct {
        int byte;
        uint32_t shown;
        bool map_lists_it;  // one of the map's other characters for the byte
    } expected[] = {
        {0x00, 0x0020, false},  // NUL is an empty cell
        {0x10, 0x25BA, true},   // right pointer, one column wide everywhere
        {0x11, 0x25C4, true},   // left pointer
        {0xE1, 0x00DF, true},   // sharp s
    };
    ASSERT_EQ(term_cp437_overrides().size(), std::size(expected));
    for (const auto& e : expected) {
        const TermCharOverride* o = override_of(e.byte);
        ASSERT_NE(o, nullptr) << "byte " << e.byte;
        EXPECT_EQ(o->code_point, e.shown) << "byte " << e.byte;
        EXPECT_GT(std::string(o->reason).size(), 10u) << "byte " << e.byte << " needs its reason";
        EXPECT_EQ(term_cp437_to_unicode(uint8_t(e.byte)), e.shown) << "byte " << e.byte;
        ASSERT_FALSE(sfm[e.byte].empty());
        EXPECT_NE(sfm[e.byte].front(), e.shown) << "byte " << e.byte << ": an override the map already agrees with";
        const auto& listed = sfm[e.byte];
        EXPECT_EQ(std::find(listed.begin(), listed.end(), e.shown) != listed.end(), e.map_lists_it)
            << "byte " << e.byte;
    }
}

}  // namespace
