// Grouping a taken frame's changed rows into bands: runs joined across gaps
// narrower than the rule's, too many bands folded into one from the first
// changed row to the last, and every row one band when the presenter's
// picture is unknown.
#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include "runtime/display/frame_bands.h"

namespace {

using Bands = std::vector<std::pair<int32_t, int32_t>>;  // (first, count) of each band

// A view of `height` rows in which the rows listed changed since frame 1.
struct ChangedView {
    // Each row's change serial: rows left at 1 are unchanged since frame 1, and rows set to 2
    // changed in frame 2.
    std::vector<uint64_t> changed_at;
    FrameView view;
    ChangedView(int32_t height, const std::vector<int32_t>& changed) : changed_at(size_t(height), 1) {
        for (int32_t y : changed) changed_at[size_t(y)] = 2;
        view.width = 4;
        view.height = height;
        view.serial = 2;
        // view points into changed_at, so a ChangedView must stay alive and in place while its
        // view is used.
        view.row_changed_at = changed_at.data();
        view.since = 1;
    }
};

Bands bands_of(const FrameView& view, FrameBandRule rule) {
    const FrameBands found = frame_changed_bands(view, rule);
    Bands out;
    // Only the first found.count entries of the band record are meaningful.
    for (int32_t i = 0; i < found.count; ++i) out.emplace_back(found.band[i].first, found.band[i].count);
    return out;
}

struct BandCase {
    const char* what;
    int32_t height;
    std::vector<int32_t> changed;
    // The cases show what the two values do. The first joins runs when the unchanged rows between
    // them are fewer than it: under {16, 8}, rows 10 and 26 (15 rows apart) form one band and rows
    // 10 and 27 do not. The second caps the number of bands: under {2, 3} a fourth band folds
    // everything into one band from the first changed row to the last, giving (0, 31).
    FrameBandRule rule;
    Bands expected;
};

TEST(FrameBands, ChangedRowsAreGroupedByTheRule) {
    const std::vector<BandCase> cases = {
        {"nothing changed", 480, {}, {16, 8}, {}},
        {"one row", 480, {7}, {1, FRAME_BANDS_MAX}, {{7, 1}}},
        {"touching rows are one band", 480, {3, 4, 5}, {1, FRAME_BANDS_MAX}, {{3, 3}}},
        {"a gap of one row parts them when only touching rows join", 480, {3, 5}, {1, FRAME_BANDS_MAX}, {{3, 1}, {5, 1}}},
        {"a gap of 15 rows is joined under the window's rule", 480, {10, 26}, {16, 8}, {{10, 17}}},
        {"a gap of 16 rows is not", 480, {10, 27}, {16, 8}, {{10, 1}, {27, 1}}},
        {"the first and last rows", 480, {0, 479}, {1, FRAME_BANDS_MAX}, {{0, 1}, {479, 1}}},
        {"as many bands as allowed stay apart", 100, {0, 10, 20}, {2, 3}, {{0, 1}, {10, 1}, {20, 1}}},
        {"one band more folds them into one", 100, {0, 10, 20, 30}, {2, 3}, {{0, 31}}},
        {"a run that extends the last allowed band folds nothing", 100, {0, 10, 20, 21}, {2, 3}, {{0, 1}, {10, 1}, {20, 2}}},
        {"no rows at all", 0, {}, {1, FRAME_BANDS_MAX}, {}},
    };
    for (const BandCase& c : cases) {
        ChangedView v(c.height, c.changed);
        EXPECT_EQ(bands_of(v.view, c.rule), c.expected) << c.what;
    }
}

TEST(FrameBands, MoreBandsThanARecordHoldsBecomeOne) {
    std::vector<int32_t> every_other;
    // This produces MAX + 2 isolated odd rows from 1 to 2 * MAX + 3. Even a rule that allows MAX +
    // 10 bands must fold them, because a FrameBands holds at most MAX; the single band (1, last)
    // covers rows 1 to last.
    for (int32_t y = 1; y < 2 * FRAME_BANDS_MAX + 5; y += 2) every_other.push_back(y);
    ChangedView v(300, every_other);
    const int32_t last = every_other.back();
    EXPECT_EQ(bands_of(v.view, {1, FRAME_BANDS_MAX + 10}), (Bands{{1, last}}));
    EXPECT_EQ(bands_of(v.view, {1, FRAME_BANDS_MAX}), (Bands{{1, last}}));
}

TEST(FrameBands, AnUnknownPictureIsOneBandOfEveryRow) {
    ChangedView shown_none(480, {});
    // since 0 means the presenter has shown nothing, and a null row_changed_at means no row
    // serials. In both cases every row is one band, whatever the rule.
    shown_none.view.since = 0;
    EXPECT_EQ(bands_of(shown_none.view, {16, 8}), (Bands{{0, 480}})) << "the presenter showed nothing";
    ChangedView rows_unknown(480, {});
    rows_unknown.view.row_changed_at = nullptr;
    EXPECT_EQ(bands_of(rows_unknown.view, {1, FRAME_BANDS_MAX}), (Bands{{0, 480}})) << "no row serials";
}

}  // namespace
