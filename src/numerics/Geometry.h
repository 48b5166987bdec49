#pragma once
// Plane and sphere geometry: the great-circle distance between two points on a
// sphere, the signed area of a polygon, and the convex hull of a set of points.
#include <vector>

struct TPointDouble {
    double x = 0;
    double y = 0;
};

// Spherical law of cosines; angles in degrees, the radius the caller's.
double SphereGreatCircleDist(double Radius, double Lat1, double Long1, double Lat2, double Long2);
// Shoelace formula over the closed polygon: positive for counter-clockwise points
// (y upwards), negative for clockwise; 0 for fewer than three points.
double PolygonArea(const std::vector<TPointDouble>& Poly);
// Fewer than 4 points are returned unchanged. Otherwise the points on the hull's
// boundary (corners and points on its edges), counter-clockwise round the centroid,
// starting just counter-clockwise of the downward direction.
void Convex2DHull(const std::vector<TPointDouble>& Points, std::vector<TPointDouble>& Hull);
