#pragma once
// The recently translated statements of one connection, most recent first:
// a statement run again (a grid reopened, a lookup narrowed) is not
// translated again. A statement that enables a role is never kept: it
// holds a password.

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/db/oracle/server_catalog.h"
#include "platform/db/oracle/syntax_errors.h"
#include "platform/db/oracle/translator.h"
#include "platform/secrets/secret_memory.h"

namespace conferencia::oracle {

class TranslationCache {
public:
    /// The translation of `statement` against `catalog`, from the cache when
    /// it is there. Throws what the translation throws, or Oracle's syntax
    /// error where the statement has one; nothing is kept then.
    std::shared_ptr<const TranslatedStatement> translated(const std::string &statement, const ServerCatalog &catalog) {
        if (auto it = index_.find(statement); it != index_.end()) {
            order_.splice(order_.begin(), order_, it->second);
            return it->second->second;
        }
        // Oracle parses first: a malformed statement is its syntax error,
        // whatever the translation or the engine would make of it.
        if (auto error = syntaxError(statement)) throw *error;
        TranslatedStatement translation = translate(statement, catalog);
        // A role's statement holds its password: never kept, wiped once run.
        if (!translation.rolePassword.empty()) {
            auto *owned = new TranslatedStatement(std::move(translation));
            secrets::wipe(translation.rolePassword);
            return std::shared_ptr<const TranslatedStatement>(owned, [](const TranslatedStatement *t) {
                auto *held = const_cast<TranslatedStatement *>(t);
                secrets::wipe(held->rolePassword);
                delete held;
            });
        }
        auto result = std::make_shared<const TranslatedStatement>(std::move(translation));
        order_.emplace_front(statement, result);
        index_[statement] = order_.begin();
        if (order_.size() > kSize) {
            index_.erase(order_.back().first);
            order_.pop_back();
        }
        return result;
    }

private:
    static constexpr std::size_t kSize = 64;
    using Entry = std::pair<std::string, std::shared_ptr<const TranslatedStatement>>;
    std::list<Entry> order_;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace conferencia::oracle
