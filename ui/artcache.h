#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The pictures of the windows, loaded the quickest way there is, so the first frame comes soon.
namespace artcache {

// Starts warming the font configuration on a helper thread; call first thing in main(),
// before the application object exists. Calling it again does nothing.
void preload();

// The picture at a resource path, as a pixmap: from its raw twin when it has one, decoded
// otherwise. A missing picture gives a null pixmap. For a screen's device pixel ratio the
// picture painted at the nearest scale is taken (artscales.h; the 1x one where that scale is
// missing), carrying its ratio, so it covers the same logical size at finer detail.
QPixmap pixmap(const QString &resourcePath, qreal devicePixelRatio = 1.0);

// The picture at a resource path as an icon: the 1x picture, and beside it the one painted for
// the application's device pixel ratio where that is another scale.
QIcon icon(const QString &resourcePath);

} // namespace artcache
