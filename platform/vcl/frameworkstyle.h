// Inside the layer: the look of the framework's controls over Qt's Fusion.
#pragma once

class QStyle;

// Fusion with '*' as the password character and the focus drawn where the
// framework's platform draws it: a dotted rectangle inside buttons, boxes,
// tabs and list items, and a highlighted frame around lists, trees, memos and
// browsers, which may show no item that could carry it.
QStyle* NewFrameworkStyle();
