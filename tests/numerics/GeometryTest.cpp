// Great-circle distances, polygon areas and the convex hull, the hull also against a
// reference hull on random point sets.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/Geometry.h"

namespace geometry_test {

// Checks sphere distance, polygon area and hull functions first on small hand-made inputs and then
// on random ones. The random test rebuilds the corners with ReferenceCorners, which steers by the
// sign of Cross, and compares them as sets, so the order of the hull is pinned separately by a
// fixed square and by the sign of PolygonArea. Convex2DHull fills a vector passed in, and one
// vector serves several calls, so each call has to replace the earlier contents.
TEST(Geometry, GreatCircleAndArea) {
    // Radius first, then latitude and longitude of both points in degrees: 90 degrees along the
    // equator are a quarter circle.
    EXPECT_NEAR(SphereGreatCircleDist(6371, 0, 0, 0, 90), 6371 * std::numbers::pi / 2, 1e-9);
    // Coinciding points must give exactly 0. With an arc cosine formula a rounded argument just
    // above 1 would give NaN instead.
    EXPECT_EQ(SphereGreatCircleDist(6371, 47.3, 8.5, 47.3, 8.5), 0.0);
    EXPECT_EQ(SphereGreatCircleDist(6371, 12.345678, 98.7654, 12.345678, 98.7654), 0.0);
    EXPECT_NEAR(SphereGreatCircleDist(1, 90, 0, -90, 0), std::numbers::pi, 1e-12);
    const std::vector<TPointDouble> ccw{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_EQ(PolygonArea(ccw), 1.0);
    // The same square clockwise: the area is signed, so the order of the points flips it to -1.
    EXPECT_EQ(PolygonArea({{0, 1}, {1, 1}, {1, 0}, {0, 0}}), -1.0);
    EXPECT_EQ(PolygonArea({{3, 4}}), 0.0);
    EXPECT_EQ(PolygonArea({}), 0.0);
}

TEST(Geometry, HullOfSmallSets) {
    std::vector<TPointDouble> hull;
    const std::vector<TPointDouble> collinear{{0, 0}, {1, 1}, {2, 2}};
    Convex2DHull(collinear, hull);
    // All three points stay, the middle one included, which is why hull[1] is (1, 1).
    ASSERT_EQ(hull.size(), 3u);
    EXPECT_EQ(hull[1].x, 1.0);
    Convex2DHull({{1, 1}, {-1, 1}, {0, 0}, {-1, -1}, {1, -1}}, hull);
    // The corners counter-clockwise from just counter-clockwise of straight down.
    const std::vector<std::pair<double, double>> want{{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    ASSERT_EQ(hull.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(hull[i].x, want[i].first);
        EXPECT_EQ(hull[i].y, want[i].second);
    }
    // A triangle with points inside and one on an edge: the edge point stays.
    Convex2DHull({{0, 0}, {4, 0}, {0, 4}, {1, 1}, {0.5, 0.5}, {2, 0}}, hull);
    // The three corners plus (2, 0); (1, 1) and (0.5, 0.5) lie inside.
    EXPECT_EQ(hull.size(), 4u);
    Convex2DHull({{2, 2}, {2, 2}, {2, 2}, {2, 2}}, hull);  // all equal
    EXPECT_FALSE(hull.empty());
}

// Positive when b lies to the left of the line from o to a: o (0, 0), a (1, 0), b (0, 1) gives 1.
double Cross(const TPointDouble& o, const TPointDouble& a, const TPointDouble& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Gift wrapping: the corners only.
std::set<std::pair<double, double>> ReferenceCorners(const std::vector<TPointDouble>& p) {
    // The leftmost point, the lower one on a tie, is sure to be a corner, so the walk can start
    // there.
    std::size_t start = 0;
    for (std::size_t i = 1; i < p.size(); ++i)
        if (p[i].x < p[start].x || (p[i].x == p[start].x && p[i].y < p[start].y)) start = i;
    std::set<std::pair<double, double>> out;
    std::size_t cur = start;
    do {
        out.insert({p[cur].x, p[cur].y});
        std::size_t next = (cur + 1) % p.size();
        for (std::size_t i = 0; i < p.size(); ++i) {
            const double c = Cross(p[cur], p[next], p[i]);
            const auto d2 = [&](std::size_t k) { return std::pow(p[k].x - p[cur].x, 2) + std::pow(p[k].y - p[cur].y, 2); };
            // A negative product puts p[i] to the right of the candidate edge, so it becomes the
            // new candidate. On a straight line the farther point wins, which skips points in the
            // middle of an edge.
            if (c < 0 || (c == 0 && d2(i) > d2(next))) next = i;
        }
        cur = next;
    } while (cur != start && out.size() <= p.size());
    return out;
}

TEST(Geometry, HullAgreesWithGiftWrappingOnRandomSets) {
    std::mt19937 gen(31);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int trial = 0; trial < 3000; ++trial) {
        const int n = 4 + trial % 40;
        std::vector<TPointDouble> p(static_cast<std::size_t>(n));
        for (auto& q : p) q = {u(gen), u(gen)};
        std::vector<TPointDouble> hull;
        Convex2DHull(p, hull);
        // The hull may keep edge points that the reference drops; random doubles hardly ever lie
        // on one line, so the sets can be compared directly.
        std::set<std::pair<double, double>> got;
        for (const auto& h : hull) got.insert({h.x, h.y});
        ASSERT_EQ(got, ReferenceCorners(p)) << "trial " << trial;
        // Counter-clockwise: the hull as a polygon has a positive area.
        EXPECT_GT(PolygonArea(hull), 0);
    }
}

}  // namespace geometry_test
