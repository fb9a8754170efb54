// A head may reach beyond the edge of its photo.

// A hair inside the edge. A pixel whose centre lies on the edge itself is left to the photo's own
// quad, which the rasterizer decides alike along the whole edge; tested here it would be in or
// out by rounding, pixel by pixel.
const float PhotoEdge = 0.99999;

// 1 where it may be drawn and 0 elsewhere, for a place that runs from -1 to 1 over the photo.
float InPhoto(vec2 place) { return step(max(abs(place.x), abs(place.y)), PhotoEdge); }
