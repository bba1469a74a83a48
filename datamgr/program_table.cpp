// The program table and its leg list: the rows, the shifts that open or close a
// place in the table, and the four leg buttons (Add, Insert, Update, Delete).
// Every change rebuilds the list from the table, so no row stays selected after it.
#include <cassert>
#include <cstdio>
#include <cstring>
#include <string>

#include "data_manager.h"
#include "ui/list_view.h"
#include "ui/message_box.h"

void FillLegList(ui::Dialog* dialog, int legCount) {
  assert(legCount >= 0 && legCount <= kMaxLegs && "legCount stays within the table (1)");
  for (int i = 0; i < legCount; ++i) {
    const ProgramLeg& leg = dm.legs[i];
    int row = ui::ListViewInsertRow(dialog, kLegList, i, FieldText(leg.name).c_str(), nullptr);
    char rank[8];
    std::snprintf(rank, sizeof rank, "%d", i + 1);
    ui::ListViewSetCell(dialog, kLegList, row, 1, FieldText(leg.ident).c_str());
    ui::ListViewSetCell(dialog, kLegList, row, 2, rank);
  }
}

bool ShiftLegs(ProgramLeg legs[kMaxLegs], int index, int* legCount, ShiftDirection direction) {
  int count = *legCount;
  if (direction == kShiftInsert) {
    if (count > kMaxLegs - 1 || index < 0 || index > count) return false;
    for (int i = count; i > index; --i) legs[i] = legs[i - 1];  // the last first
    *legCount = count + 1;
    return true;
  }
  if (count == 0 || index < 0 || index >= count) return false;
  for (int i = index; i < count - 1; ++i) legs[i] = legs[i + 1];
  *legCount = count - 1;
  return true;
}

static void RebuildLegList(ui::Dialog* dialog) {
  ui::ListViewDeleteAllRows(dialog, kLegList);
  FillLegList(dialog, dm.legCount);
}

static void MarkModified(ui::Dialog* dialog) {
  ShowProgramStatus(dialog, kStatusModified);
  dm.modified = true;
  dm.matchesGpsMemory = false;
}

// Insert and Update refused: no leg selected (said on the leg list), a full
// program, or an incomplete editor (said on its first empty field).
static void SayWhyLegIsRefused(ui::Dialog* dialog, int selected) {
  if (selected < 0 || selected >= dm.legCount)
    ui::ShowRefusal(dialog, kLegList, "Select the leg in the list first.");
  else
    SayWhyEditorIsRefused(dialog);
}

void AddLeg(ui::Dialog* dialog) {
  if (dm.legCount >= kMaxLegs) return;
  if (ReadLegFromEditor(dialog, &dm.legs[dm.legCount])) {
    ++dm.legCount;
    RebuildLegList(dialog);
    ui::ListViewEnsureVisible(dialog, kLegList, dm.legCount - 1);
  } else {
    SayWhyEditorIsRefused(dialog);
    ui::Beep(ui::kBeepDefault);
  }
  // Even a refused Add marks a non-empty program as modified.
  if (dm.legCount > 0) MarkModified(dialog);
  UpdateProgramButtons(dialog, dm.legCount, dm.matchesGpsMemory);
}

void InsertLeg(ui::Dialog* dialog) {
  int selected = ui::ListViewSelectedRow(dialog, kLegList);
  ProgramLeg leg;
  if (selected < 0 || selected >= dm.legCount || dm.legCount > kMaxLegs - 1 ||
      !ReadLegFromEditor(dialog, &leg)) {
    SayWhyLegIsRefused(dialog, selected);
    ui::Beep(ui::kBeepDefault);
    UpdateProgramButtons(dialog, dm.legCount, dm.matchesGpsMemory);
    return;
  }
  ui::ShowRefusal(dialog, kLegList, "");
  ShiftLegs(dm.legs, selected, &dm.legCount, kShiftInsert);
  dm.legs[selected] = leg;
  RebuildLegList(dialog);
  ui::ListViewEnsureVisible(dialog, kLegList, selected);
  MarkModified(dialog);
  UpdateProgramButtons(dialog, dm.legCount, dm.matchesGpsMemory);
}

void UpdateLeg(ui::Dialog* dialog) {
  int selected = ui::ListViewSelectedRow(dialog, kLegList);
  if (selected < 0 || selected >= dm.legCount || !ReadLegFromEditor(dialog, &dm.legs[selected])) {
    SayWhyLegIsRefused(dialog, selected);
    ui::Beep(ui::kBeepDefault);
    UpdateProgramButtons(dialog, dm.legCount, dm.matchesGpsMemory);
    return;
  }
  ui::ShowRefusal(dialog, kLegList, "");
  RebuildLegList(dialog);
  ui::ListViewEnsureVisible(dialog, kLegList, selected);
  MarkModified(dialog);
  UpdateProgramButtons(dialog, dm.legCount, dm.matchesGpsMemory);
}

void DeleteLeg(ui::Dialog* dialog) {
  int selected = ui::ListViewSelectedRow(dialog, kLegList);
  if (selected < 0 || !ShiftLegs(dm.legs, selected, &dm.legCount, kShiftRemove)) {
    ui::Beep(ui::kBeepDefault);
    return;
  }
  RebuildLegList(dialog);
  MarkModified(dialog);
  if (dm.legCount == 0) {  // an empty program needs no saving and matches an empty memory
    dm.modified = false;
    dm.matchesGpsMemory = true;
  }
  UpdateProgramButtons(dialog, dm.legCount, dm.matchesGpsMemory);
}

void ShowFocusedLeg(ui::Dialog* dialog) {
  int focused = ui::ListViewFocusedRow(dialog, kLegList);
  if (focused < 0 || focused >= dm.legCount) return;
  ShowLegInEditor(dialog, dm.legs[focused]);
}
