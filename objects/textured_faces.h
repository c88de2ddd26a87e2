// The face loop of the kinds that draw their mesh unlit and untouched by the
// face flags (the backdrops, the fading panel).
#pragma once

class MeshObject;

// Every face of the mesh in stored order as one GL_TRIANGLES each: bind the
// face's texture, then per corner the scaled texture coordinate (v flipped as
// 1 - v) and the vertex with z negated. No normal is sent and the lit and
// two-sided flags are not read, so lighting and culling stay as the caller
// set them; the last face's texture stays bound. Faces with indices outside
// the arrays are not drawn.
void DrawTexturedFaces(const MeshObject& mesh);
