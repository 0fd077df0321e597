#pragma once

#include "tools/postergen/scene.h"

// Short-hand record makers for the poster tables, so that each table reads like a list
// of the panel's controls rather than a list of field assignments.
namespace Build {

TPanel panel(const QString &title, double x, double y, double w, double h, const QString &note = {});
TControl toggle(const QString &label, const QStringList &positions, int state);
TControl guarded(const QString &label, const QStringList &positions, int state, bool open = false,
                 TTone guard = TTone::Red);
TControl rotary(const QString &label, const QStringList &positions, int state);
TControl dimmer(const QString &label, double value, const QStringList &ends = {"OFF", "BRT"});
TControl button(const QStringList &legends, int lit, TTone upper, TTone lower = TTone::White, const QString &label = {},
                QSizeF size = {});
TControl light(const QStringList &lines, bool lit, TTone tone, QSizeF size = {});
TControl digits(const QString &label, const QString &text, TTone tone = TTone::Amber, const QString &units = {},
                double height = 0);
TControl gauge(const QString &label, const QString &units, double min, double max, double value,
               const QStringList &scale, const QList<TArc> &arcs = {}, double diameter = 440);
TControl dualGauge(const QString &label, const QString &units, double min, double max, double left, double right,
                   const QStringList &scale, const QList<TArc> &arcs = {}, double diameter = 440);
TControl fireHandle(const QString &label, bool lit, const QString &sub = {});
TControl placard(const QString &heading, const QStringList &lines, QSizeF size, TTone style = TTone::Dark);
TControl heading(const QString &text, double width);
TControl text(const QStringList &lines, double px = 30, TTone tone = TTone::White);
TControl line(const QList<QPointF> &points, TTone tone = TTone::White, double width = 10);
TControl callout(int number, QPointF badge, QPointF target);
TControl item(TKind kind, const QString &label = {}, QSizeF size = {});
TControl spacer(double weight = 1);

// Adds study callout number beside the first control of panel named name (its label, or
// its legends joined by spaces), the badge offset from the control's centre.
void mark(TPanel &panel, const QString &name, int number, QPointF offset);

// Places c with its centre at (x, y).
TControl at(TControl c, double x, double y);
// Draws c larger (factor > 1) or smaller about its centre.
TControl scaled(TControl c, double factor);

// Gives c a larger or smaller share of its row.
TControl wide(TControl c, double weight);

// Centre x of column i of n equal columns across the panel (the same grid row() uses).
double col(const TPanel &panel, int i, int n, double x0 = -1, double x1 = -1);

// Lays items out side by side at height y, each centred in its share of [x0, x1]
// (default: the panel's width less a margin). Spacers take room but are not kept.
void row(TPanel &panel, double y, const QList<TControl> &items, double x0 = -1, double x1 = -1);

} // namespace Build
