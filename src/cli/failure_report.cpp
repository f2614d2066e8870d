#include "cli/failure_report.h"

#include <filesystem>
#include <new>

#include "cli/arguments.h"
#include "cli/command_help.h"
#include "data/settings.h"
#include "data/system_error_text.h"
#include "platform/db/db_error.h"
#include "platform/text/out_of_memory.h"

namespace conferencia::cli {

void reportFailure(const Command &command, const std::vector<std::string> &args, std::exception_ptr failure,
                   std::ostream &err) {
    const std::string prefix = std::string("conferencia ") + command.name + ": ";
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc &) {
        err << prefix << text::kOutOfMemoryMessage << '\n';
    } catch (const std::filesystem::filesystem_error &e) {
        err << prefix << e.path1().string() << ": " << data::systemErrorText(e.code().value()) << '\n';
    } catch (const UsageError &e) {
        err << prefix << e.what() << '\n';
        // Called bare: what the command takes, rather than only the first thing missing.
        if (args.empty()) err << '\n' << commandHelp(command);
    } catch (const db::DbError &e) {
        err << prefix << e.what() << '\n';
        // The usual causes: a database made with the secrets of another
        // settings file than the one read now; a file nobody may write.
        if (e.code() == 1017)
            err << prefix << "o usuário e a senha vêm de " << data::Settings::defaultPath()
                << "; um banco criado por demo-db aceita os do arquivo de configuração com que foi criado\n";
        if (e.code() == 16000)
            err << prefix
                << "o banco de dados só pode ser lido: o arquivo, a pasta dele ou o disco não aceitam gravação "
                   "(veja as permissões com ls -l); nada foi alterado\n";
    } catch (const std::exception &e) {
        err << prefix << e.what() << '\n';
    } catch (...) {
        err << prefix << "erro desconhecido\n";
    }
}

}  // namespace conferencia::cli
