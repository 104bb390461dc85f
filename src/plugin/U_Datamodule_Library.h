#pragma once
// The module's data module: the database component through which every statement runs, the
// language dispatcher of the forms and the localiser of the controls' own texts.
#include "platform/db/Database.h"
#include "platform/ui/LanguageDispatcher.h"
#include "platform/ui/Localizer.h"

#include <QObject>

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject *parent = nullptr);
    ~TDataModule_Library() override;

    ui::LanguageDispatcher *siLangDispatcher_Main;
    db::Database *Database1;
    ui::Localizer cxLocalizer;

    void SetEmpresa(double codigo_empresa);
    void Database1AfterConnect(db::Database &Sender);

    // The parameter list of Database1 at load: the driver settings with this installation's
    // server, user and password.
    static QStringList storedParams();

private:
    void DataModuleCreate();
};

extern TDataModule_Library *DataModule_Library;
