#pragma once
// How far a channel of a pixel may be from the one wanted: the decoders' and the display's
// rounding stays within it, another screen differs by far more. The browser's copies of the
// pictures are made within it too (web/pictures.mjs, through constants.mjs).
constexpr int picture_tolerance = 6;
