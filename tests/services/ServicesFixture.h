/*
 * Gives each test a runtime with every service unit registered, along with helpers that find a
 * unit or class by name, create an object of a class, and turn a CLR namespace name into its data
 * contract namespace. Lookups throw std::logic_error carrying the missing name.
 */
#pragma once

#include <RemotableObject.h>
#include <ServiceBindings.h>
#include <SoapRuntime.h>

#include <memory>
#include <ostream>
#include <stdexcept>

// Failures show the text rather than its bytes.
inline void PrintTo(const QString &text, std::ostream *os) { *os << text.toStdString(); }

// A run time with every binding unit registered, as after the library has loaded.
struct ServicesFixture
{
    soap::SoapRuntime runtime;
    services::ServiceNamespaces namespaces;

    // Registration runs in the constructor, so each test starts from a fresh runtime and its own
    // namespaces.
    ServicesFixture() { services::registerAll(runtime, namespaces); }

    const soap::Unit &unit(const char *name) const
    {
        // Throwing with the name makes a misspelt unit fail the test with a readable message
        // instead of a null dereference.
        const soap::Unit *found = runtime.unit(QString::fromLatin1(name));
        if (!found)
            throw std::logic_error(name);
        return *found;
    }
    const soap::RemotableClass &cls(const char *unitName, const char *name) const
    {
        const soap::RemotableClass *found = unit(unitName).findClass(QString::fromLatin1(name));
        // A missing class is reported the same way, by its name.
        if (!found)
            throw std::logic_error(name);
        return *found;
    }
    std::unique_ptr<soap::RemotableObject> create(const char *unitName, const char *name) const
    {
        // Each call returns a new object of the found class, owned by the caller.
        return std::make_unique<soap::RemotableObject>(cls(unitName, name));
    }
    QString dc(const char *clr) const { return namespaces.dataContract(QString::fromLatin1(clr)); }
};
