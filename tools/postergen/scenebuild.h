#pragma once

#include "scene.h"

// Short-hand record makers for the poster tables, so that each table reads like a list
// of the panel's controls rather than a list of field assignments.
namespace Build {

TPanel Panel(const QString &title, double x, double y, double w, double h, const QString &note = {});
TControl Toggle(const QString &label, const QStringList &positions, int state);
TControl Guarded(const QString &label, const QStringList &positions, int state, bool open = false,
                 TTone guard = TTone::Red);
TControl Rotary(const QString &label, const QStringList &positions, int state);
TControl Dimmer(const QString &label, double value, const QStringList &ends = {"OFF", "BRT"});
TControl Button(const QStringList &legends, int lit, TTone upper, TTone lower = TTone::White, const QString &label = {},
                QSizeF size = {});
TControl Light(const QStringList &lines, bool lit, TTone tone, QSizeF size = {});
TControl Digits(const QString &label, const QString &text, TTone tone = TTone::Amber, const QString &units = {},
                double height = 0);
TControl Gauge(const QString &label, const QString &units, double min, double max, double value,
               const QStringList &scale, const QList<TArc> &arcs = {}, double diameter = 440);
TControl DualGauge(const QString &label, const QString &units, double min, double max, double left, double right,
                   const QStringList &scale, const QList<TArc> &arcs = {}, double diameter = 440);
TControl FireHandle(const QString &label, bool lit, const QString &sub = {});
TControl Placard(const QString &heading, const QStringList &lines, QSizeF size, TTone style = TTone::Dark);
TControl Heading(const QString &text, double width);
TControl Text(const QStringList &lines, double px = 30, TTone tone = TTone::White);
TControl Line(const QList<QPointF> &points, TTone tone = TTone::White, double width = 10);
TControl Callout(int number, QPointF badge, QPointF target);
TControl Item(TKind kind, const QString &label = {}, QSizeF size = {});
TControl Spacer(double weight = 1);

// Adds study callout number beside the first control of panel named name (its label, or
// its legends joined by spaces), the badge offset from the control's centre.
void Mark(TPanel &panel, const QString &name, int number, QPointF offset);

// Places c with its centre at (x, y).
TControl At(TControl c, double x, double y);
// Draws c larger (factor > 1) or smaller about its centre.
TControl Scaled(TControl c, double factor);

// Gives c a larger or smaller share of its row.
TControl Wide(TControl c, double weight);

// Centre x of column i of n equal columns across the panel (the same grid Row() uses).
double Col(const TPanel &panel, int i, int n, double x0 = -1, double x1 = -1);

// Lays items out side by side at height y, each centred in its share of [x0, x1]
// (default: the panel's width less a margin). Spacers take room but are not kept.
void Row(TPanel &panel, double y, const QList<TControl> &items, double x0 = -1, double x1 = -1);

} // namespace Build
