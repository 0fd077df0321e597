#pragma once

#include "online/messagebox.h"

// IMessageBox through QMessageBox: no owner window, application-modal.
class TWidgetMessageBox : public IMessageBox
{
public:
    TMessageBoxAnswer show(const TMessageBoxRequest &request) override;
};
