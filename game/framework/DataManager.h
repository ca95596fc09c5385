#pragma once
// The player's progress. Loading and saving of the record come with the save-file service.

#include "flow/PersistentSingleton.h"

namespace QVEngine::Scripts::Managers {

class DataManager : public QVEngine::Scripts::Tools::PersistentSingleton<DataManager> {
public:
    virtual void SaveData() {}
    virtual void LoadData() {}
};

} // namespace QVEngine::Scripts::Managers
