#pragma once

class TCheckListBox;

// Makes a screen reader see the recording list's items as check boxes (named with their full
// titles, checked or not, with a toggle action that ticks them) instead of plain list items.
void installCheckListAccessibility();
