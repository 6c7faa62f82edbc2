// The Qt binding of the embedded help viewer: a text browser that draws the viewer's page
// with the pictures of its help file and hands followed links back to the viewer.
#pragma once

namespace helpqt {

// Teaches the Qt binding of the window controls to draw help viewers. Call once, after
// the binding is made.
void RegisterViewerWidget();

}  // namespace helpqt
