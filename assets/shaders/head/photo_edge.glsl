// A head may reach beyond the edge of its photo.

// 1 where it may be drawn and 0 elsewhere, for a place that runs from -1 to 1 over the photo.
float InPhoto(vec2 place) { return step(max(abs(place.x), abs(place.y)), 1.0); }
