#pragma once

#include <QString>

#include <cmath>

// The scales every picture of the program is painted at, and how their files are named: the art
// generator writes them, the windows pick the one that suits their screen.
namespace artscales {

inline constexpr qreal kScales[] = {1.0, 1.5, 2.0};

// "background.png" at 1, "background@1.5x.png" at 1.5, "background@2x.png" at 2.
inline QString fileName(const QString &name, qreal scale)
{
    if (scale == 1.0)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    const QString suffix = dot < 0 ? QString() : name.mid(dot);
    return stem + QLatin1Char('@') + QString::number(scale) + QLatin1Char('x') + suffix;
}

// `path` with its file name as painted at `scale`, in the same folder
// (":/art/background.png" at 2: ":/art/background@2x.png").
inline QString pathAt(const QString &path, qreal scale)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/')) + 1;
    return path.left(slash) + fileName(path.mid(slash), scale);
}

// The painted scale nearest to a screen's device pixel ratio; above 2 the 2x picture is
// enlarged, below 1 the 1x one reduced.
inline qreal scaleFor(qreal devicePixelRatio)
{
    qreal best = kScales[0];
    for (qreal scale : kScales)
        if (std::abs(scale - devicePixelRatio) < std::abs(best - devicePixelRatio) - 1e-9)
            best = scale;
    return best;
}

} // namespace artscales
