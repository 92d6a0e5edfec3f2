// A cursor record: the views of the drawn pointer.
#pragma once
#include "services/core/data_base.h"

class CursorData : public DataBase {
public:
    ~CursorData() override;
    void load();
};
