#pragma once
#include <QDate>
#include <QString>

#include <memory>

struct sqlite3;

namespace kadro::server {

// Fills a database that holds the schema with deterministic business rows: the same seed and
// day give the same rows on every machine. Runs inside the caller's transaction.
class DemoDataGenerator {
public:
    DemoDataGenerator(sqlite3 *db, quint64 seed, QDate today);
    ~DemoDataGenerator();

    void generate(int manifests);
private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kadro::server
