#pragma once

#include <QPixmap>
#include <QString>

// The pictures of the windows, loaded the quickest way there is, so the first frame comes soon.
namespace artcache {

// Starts warming the font configuration on a helper thread; call first thing in main(),
// before the application object exists. Calling it again does nothing.
void Preload();

// The picture at a resource path, as a pixmap: from its raw twin when it has one, decoded
// otherwise. A missing picture gives a null pixmap.
QPixmap Pixmap(const QString &resourcePath);

} // namespace artcache
