// The dialogs' checks of the numbers they edit, made from the settings
// schema: a number is refused outside the range its row takes, as the
// style file and the command line refuse it.
#pragma once

#include "glimmerdex/engine/SettingsSchema.h"
#include "platform/ui/Dialog.h"

template <class Record>
void DDV_Setting(CDataExchange* dx, const Record& record, unsigned int Record::*member) {
  const SettingRow<Record>& row = SchemaOf(record).RowOf(member);
  DDV_MinMaxUInt(dx, record.*member, static_cast<UINT>(row.min), static_cast<UINT>(row.max));
}

template <class Record>
void DDV_Setting(CDataExchange* dx, const Record& record, int Record::*member) {
  const SettingRow<Record>& row = SchemaOf(record).RowOf(member);
  DDV_MinMaxInt(dx, record.*member, static_cast<int>(row.min), static_cast<int>(row.max));
}
