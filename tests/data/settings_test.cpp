// The settings file holds secrets: it is created only when missing, an
// existing one is read or reported (naming the file and what is wrong) and
// never replaced by a new one, and a file others may read gets a warning.
// Saving edits only the lines of the keys that change and keeps every other
// byte the user wrote, the file's permissions and a link to it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "data/settings.h"

using conferencia::data::Settings;
using conferencia::data::SettingsError;

namespace {

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable,
        // null-terminated buffer. The real folder name stands in pattern only after the call,
        // which is why folder_ is taken from it afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        path_ = (folder_ / "conferencia.ini").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Bare names, not full paths, and folders count as well as files. A set is used because
    // directory iteration has no defined order.
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto &entry : std::filesystem::directory_iterator(folder_)) out.insert(entry.path().filename());
        return out;
    }
    // Binary mode keeps the bytes exact. A file that cannot be opened also yields an empty string,
    // so the tests check names() next to the content.
    static std::string contentOf(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void write(const std::string &content, mode_t mode) const {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << content;
        ASSERT_EQ(::chmod(path_.c_str(), mode), 0);
    }
    // In octal, as chmod takes it, so that a failure reads plainly.
    static std::string modeOf(const std::string &path) {
        struct stat st {};
        std::ostringstream out;
        if (::stat(path.c_str(), &st) == 0) out << std::oct << (st.st_mode & 07777);
        return out.str();
    }
    static ino_t inodeOf(const std::string &path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    // What save() reports, or nothing when it succeeds.
    static std::optional<std::string> saveError(const Settings &settings, const std::string &path) {
        try {
            settings.save(path);
            return std::nullopt;
        } catch (const SettingsError &e) {
            return std::string(e.what());
        }
    }

    std::filesystem::path folder_;
    std::string path_;
};

// Runs `work` on a thread that cannot override file permissions, so that a
// read-only folder stops it even when the tests run as root.
void withoutOverridingPermissions(const std::function<void()> &work) {
    std::thread([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
        if (::syscall(SYS_capget, &header, data) == 0) {
            for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                data[0].effective &= ~(1u << capability);
            ::syscall(SYS_capset, &header, data);
        }
        work();
    }).join();
}

using Edits = std::vector<std::pair<std::string, std::optional<std::string>>>;  // no value: removed

Settings editedSettings(const std::string &path, const Edits &edits) {
    Settings settings = Settings::read(path).value();
    for (const auto &[key, value] : edits) value ? settings.set(key, *value) : settings.remove(key);
    return settings;
}

TEST_F(SettingsFile, UnusableFilesAreReportedByNameAndLeftAsTheyWere) {
    struct Case {
        const char *name;
        std::string content;  // written with mode 0600
        const char *reason;
    };
    const Case cases[] = {
        {"empty", "", "está vazio"},
        {"blank lines only", "\n  \n\t\n", "está vazio"},
        {"a line without =", "senha_papel=abc\nsenha\n", "a linha 2 não é chave=valor"},
        {"an empty key", "=abc\n", "a linha 1 não é chave=valor"},
        {"a NUL byte", std::string("senha_papel=a\0b\n", 16), "bytes nulos"},
        {"a key twice", "senha=a\nusuario=u\nsenha=b\n", "a chave senha aparece duas vezes (linhas 1 e 3)"},
        {"UTF-16 with an unpaired surrogate", std::string("\xFF\xFEs\0=\0\x3D\xD8\r\0\n\0", 12),
         "está em UTF-16 mas tem um substituto (surrogate) sem par (linha 1, coluna 3); grave-o em UTF-8"},
        {"the UTF-8 mark, then Windows-1252", "\xEF\xBB\xBFusuario=u\r\nsenha=ma\xE7\xE3\r\n",
         "não é UTF-8 válido (linha 2, coluna 9, byte E7)"},
    };
    for (const Case &c : cases) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << c.content;
        ::chmod(path_.c_str(), 0600);
        try {
            Settings::read(path_);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const SettingsError &e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(path_), std::string::npos) << c.name << ": " << what;
            EXPECT_NE(what.find(c.reason), std::string::npos) << c.name << ": " << what;
        }
        EXPECT_EQ(contentOf(path_), c.content) << c.name;
        EXPECT_EQ(names(), std::set<std::string>{"conferencia.ini"}) << c.name;
    }
}

// Edited in Notepad on Windows: "ANSI" (Windows-1252) or UTF-8 with the
// BOM, CRLF. A password is the characters the user saw there, in UTF-8.
TEST_F(SettingsFile, ReadsTheFileAsWindowsEditorsWriteIt) {
    std::string utf16 = "\xFF\xFE";
    for (const char16_t c : std::u16string(u"senha_papel=maçã €1\r\nusuario=josé\r\n"))
        utf16 += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    struct Case {
        const char *name;
        std::string content;
    };
    const Case cases[] = {
        {"Windows-1252", "senha_papel=ma\xE7\xE3 \x80" "1\r\nusuario=jos\xE9\r\n"},
        {"UTF-8 with its mark", "\xEF\xBB\xBFsenha_papel=maçã €1\r\nusuario=josé\r\n"},
        {"the mark twice", "\xEF\xBB\xBF\xEF\xBB\xBFsenha_papel=maçã €1\r\nusuario=josé\r\n"},
        {"two marked files joined", "\xEF\xBB\xBFsenha_papel=maçã €1\r\n\xEF\xBB\xBFusuario=josé\r\n"},
        {"the mark, then a section", "\xEF\xBB\xBF[conferencia]\r\nsenha_papel=maçã €1\r\nusuario=josé\r\n"},
        {"UTF-8", "senha_papel=maçã €1\nusuario=josé\n"},
        {"UTF-16 (Notepad's \"Unicode\")", utf16},
    };
    for (const Case &c : cases) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << c.content;
        ::chmod(path_.c_str(), 0600);
        for (const Settings &s : {*Settings::read(path_), Settings::load(path_)}) {
            EXPECT_EQ(s.value(Settings::kRolePassword), "maçã €1") << c.name;
            EXPECT_EQ(s.value(Settings::kUserName), "josé") << c.name;
        }
    }
}

TEST_F(SettingsFile, PathsThatAreNotFilesAreReported) {
    struct Case {
        const char *name;
        std::string path;
        const char *reason;
    };
    std::filesystem::create_directory(folder_ / "pasta.ini");
    ASSERT_EQ(::mkfifo((folder_ / "canal.ini").c_str(), 0600), 0);
    std::ofstream(folder_ / "arquivo") << "x";
    const Case cases[] = {
        {"a folder", (folder_ / "pasta.ini").string(), "é uma pasta"},
        {"a fifo", (folder_ / "canal.ini").string(), "é um canal (fifo), não um arquivo comum"},
        {"under a file", (folder_ / "arquivo" / "conferencia.ini").string(), "não pode ser lido"},
        {"too long", folder_.string() + "/" + std::string(5000, 'a'), "o caminho é longo demais"},
    };
    for (const Case &c : cases) {
        try {
            Settings::read(c.path);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const SettingsError &e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

// The lenient loading (the library at start-up, exportar's reconciliation
// settings) never waits on a fifo in the file's place: it finds nothing.
TEST_F(SettingsFile, LenientLoadingRefusesAFifoWithoutWaiting) {
    ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    const auto started = std::chrono::steady_clock::now();
    const Settings s = Settings::load(path_);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_FALSE(s.value(Settings::kRolePassword).has_value());
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it was";
}

// A module whose connection is a host's forgets the secrets of an own login.
TEST_F(SettingsFile, ForgottenSecretsAreGoneAndTheOtherValuesStay) {
    std::ofstream(path_) << "senha_papel=" << std::string(40, 'r') << "\nsenha=" << std::string(40, 's')
                         << "\nodbc=DSN=ERP;PWD=" << std::string(40, 'o') << "\nusuario=u\n";
    Settings s = *Settings::read(path_);
    s.forgetSecrets();
    for (const char *key : {Settings::kRolePassword, Settings::kPassword, Settings::kOdbcConnection})
        EXPECT_FALSE(s.value(key).has_value()) << key;
    EXPECT_EQ(s.value(Settings::kUserName), "u");
    EXPECT_EQ(s.missingSecrets().size(), 2u);
}

// A missing file gives an empty optional without an exception, which lets a caller tell it from a
// defective one.
TEST_F(SettingsFile, MissingFileIsNotAnError) { EXPECT_FALSE(Settings::read(path_).has_value()); }

// The warning depends on the bits for group and others: 0640 and 0604 each set one of them, while
// 0600 and 0400 set none. The blanks around the second value must survive the read.
TEST_F(SettingsFile, FileOthersMayReadIsReadWithAWarning) {
    struct Case {
        mode_t mode;
        bool warned;
    };
    for (const Case c : {Case{0600, false}, Case{0400, false}, Case{0644, true}, Case{0640, true}, Case{0604, true}}) {
        std::ofstream(path_, std::ios::trunc) << "senha_papel=abc\nsenha= com brancos \n";
        // The mode is set explicitly because the one a stream creates depends on the process
        // umask.
        ASSERT_EQ(::chmod(path_.c_str(), c.mode), 0);
        std::vector<std::string> warnings;
        const auto settings = Settings::read(path_, &warnings);
        ASSERT_TRUE(settings.has_value());
        EXPECT_EQ(*settings->value("senha"), " com brancos ");
        EXPECT_EQ(!warnings.empty(), c.warned) << std::oct << c.mode;
        if (!warnings.empty()) {
            EXPECT_NE(warnings[0].find(path_), std::string::npos) << warnings[0];
            EXPECT_NE(warnings[0].find("chmod 600"), std::string::npos) << warnings[0];
        }
    }
}

TEST_F(SettingsFile, CreateMakesAPrivateFileAndNeverReplacesOne) {
    Settings settings;
    settings.ensureSecrets();
    // With the mask at zero nothing is removed from the requested mode, so 0600 must come from
    // create() itself. The mask belongs to the whole process and is therefore put back right after
    // the call.
    const mode_t previous = ::umask(0);
    settings.create(path_);
    ::umask(previous);
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    // The mask 0777 drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(*Settings::read(path_)->value(Settings::kRolePassword), *settings.value(Settings::kRolePassword));

    const std::string before = contentOf(path_);
    Settings other;
    other.ensureSecrets();
    try {
        other.create(path_);
        // FAIL returns from the test without throwing, so the catch below sees only what create()
        // raises.
        FAIL() << "an existing file was replaced";
    } catch (const SettingsError &e) {
        EXPECT_NE(std::string(e.what()).find("já existe"), std::string::npos) << e.what();
    }
    EXPECT_EQ(contentOf(path_), before);
    EXPECT_EQ(names(), std::set<std::string>{"conferencia.ini"});
}

// The file a user opens explains itself in Portuguese; files written with
// the earlier English header, or a header of the user's own, read the same.
TEST_F(SettingsFile, HeaderIsPortugueseAndOlderHeadersStillRead) {
    Settings settings;
    settings.set(Settings::kUserName, "demo");
    settings.create(path_);
    const std::string text = contentOf(path_);
    // A backward search that starts at position 0 can match only there, so this is a test for a
    // prefix.
    EXPECT_EQ(text.rfind("# configurações do conferencia: ", 0), 0u) << text;
    EXPECT_EQ(text.find("settings"), std::string::npos) << text;
    for (const char *header : {"# conferencia settings: keep this file private\n", "# minhas notas: não apagar\n"}) {
        SCOPED_TRACE(header);
        std::filesystem::remove(path_);
        std::ofstream(path_) << header << "usuario=demo\n";
        ::chmod(path_.c_str(), 0600);
        const auto read = Settings::read(path_);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->value(Settings::kUserName), "demo");
    }
}

// A folder with the settings file's own name must stop both ways of writing: the first round uses
// create(), the second save(). The listing shows that neither leaves a temporary file beside the
// folder, and the emptiness check that none is left inside it.
TEST_F(SettingsFile, FolderInPlaceOfTheFileIsAnErrorAndLeavesNoTemporary) {
    std::filesystem::create_directory(path_);
    Settings settings;
    settings.ensureSecrets();
    for (const bool replace : {false, true}) {
        try {
            replace ? settings.save(path_) : settings.create(path_);
            ADD_FAILURE() << "written over a folder";
        } catch (const SettingsError &e) {
            EXPECT_NE(std::string(e.what()).find("é uma pasta"), std::string::npos) << e.what();
        }
        EXPECT_EQ(names(), std::set<std::string>{"conferencia.ini"});
        EXPECT_TRUE(std::filesystem::is_empty(path_));
    }
}

// The expected files are written by hand: every line that is not the
// changed key's stays byte for byte.
TEST_F(SettingsFile, SavingChangesOnlyTheLinesOfTheChangedKeys) {
    struct Case {
        const char *name;
        std::string before;
        Edits edits;
        std::string after;
        std::vector<std::pair<std::string, std::optional<std::string>>> readBack;
    };
    const Case cases[] = {
        {"written on Windows: mark, CRLF, comments, sections, unknown keys",
         "\xEF\xBB\xBF# configurações do conferencia\r\n"
         "; notas à mão: não apagar\r\n"
         "\r\n"
         "[acesso]\r\n"
         "senha_papel=antiga\r\n"
         "  usuario = joao\r\n"
         "senha= com brancos \r\n"
         "\r\n"
         "[conciliacao]\r\n"
         "conciliacao.1.lista3=2.1.1.05\r\n"
         "chave.desconhecida=fica como está\r\n"
         "   # comentário recuado\r\n"
         "# fim\r\n",
         {{"usuario", "maria"},
          {"senha_papel", "antiga"},
          {"senha", " com brancos "},
          {"conciliacao.1.lista3", std::nullopt},
          {"conciliacao.1.lista5", "2.1.1.07"}},
         "\xEF\xBB\xBF# configurações do conferencia\r\n"
         "; notas à mão: não apagar\r\n"
         "\r\n"
         "[acesso]\r\n"
         "senha_papel=antiga\r\n"
         "  usuario =maria\r\n"
         "senha= com brancos \r\n"
         "\r\n"
         "[conciliacao]\r\n"
         "chave.desconhecida=fica como está\r\n"
         "   # comentário recuado\r\n"
         "# fim\r\n"
         "conciliacao.1.lista5=2.1.1.07\r\n",
         {{"usuario", "maria"},
          {"senha", " com brancos "},
          {"conciliacao.1.lista3", std::nullopt},
          {"conciliacao.1.lista5", "2.1.1.07"},
          {"chave.desconhecida", "fica como está"}}},
        {"a mark right before a key, no line end at the end",
         "\xEF\xBB\xBFusuario=a\nservidor=/dados/erp.db",
         {{"usuario", "b"}, {"conciliacao.7.colunas", "cabecalho=1;conta=A;saldo=C"}},
         "\xEF\xBB\xBFusuario=b\nservidor=/dados/erp.db\nconciliacao.7.colunas=cabecalho=1;conta=A;saldo=C\n",
         {{"usuario", "b"}, {"servidor", "/dados/erp.db"}}},
        {"the last line changed keeps its missing line end", "a=1\r\nb=2", {{"b", "3"}}, "a=1\r\nb=3",
         {{"b", "3"}}},
        {"the last line removed", "a=1\r\nb=2", {{"b", std::nullopt}, {"ausente", std::nullopt}}, "a=1\r\n",
         {{"b", std::nullopt}}},
        {"Windows-1252 (\"ANSI\"): the text kept, written back in UTF-8 with its mark",
         "# configura\xE7\xF5" "es\r\nsenha_papel=ma\xE7\xE3 \x80" "1\r\nusuario=jos\xE9\r\n",
         {{"usuario", "joão"}},
         "\xEF\xBB\xBF# configurações\r\nsenha_papel=maçã €1\r\nusuario=joão\r\n",
         {{"usuario", "joão"}, {"senha_papel", "maçã €1"}}},
        {"new keys in the order they were set, to an empty value",
         "# só comentários\n",
         {{"z", "1"}, {"a", ""}, {"m", "x"}, {"m", std::nullopt}},
         "# só comentários\nz=1\na=\n",
         {{"a", ""}, {"m", std::nullopt}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write(c.before, 0600);
        editedSettings(path_, c.edits).save(path_);
        EXPECT_EQ(contentOf(path_), c.after);
        EXPECT_EQ(names(), std::set<std::string>{"conferencia.ini"});
        const auto read = Settings::read(path_);
        ASSERT_TRUE(read.has_value());
        for (const auto &[key, value] : c.readBack) EXPECT_EQ(read->value(key), value) << key;
    }
}

// Readers see the old file or the new one: the new one is put in place by
// a rename, and a save that changes nothing leaves the file alone.
TEST_F(SettingsFile, SavingReplacesTheFileAtOnceAndOnlyWhenSomethingChanged) {
    const std::string before = "senha_papel=abc\nusuario=demo\n";
    write(before, 0600);
    const ino_t inode = inodeOf(path_);
    editedSettings(path_, {{"usuario", "demo"}, {"ausente", std::nullopt}}).save(path_);
    EXPECT_EQ(inodeOf(path_), inode);

    const int opened = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(opened, 0);
    editedSettings(path_, {{"usuario", "outro"}}).save(path_);
    char buffer[64] = {};
    const ssize_t n = ::pread(opened, buffer, sizeof buffer, 0);
    ::close(opened);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), before);
    EXPECT_NE(inodeOf(path_), inode);
    EXPECT_EQ(contentOf(path_), "senha_papel=abc\nusuario=outro\n");
    EXPECT_EQ(names(), std::set<std::string>{"conferencia.ini"});
}

// The user's permissions stay; a file with passwords is never left (or
// made) readable by others, whatever the umask.
TEST_F(SettingsFile, SavingKeepsTheModeAndNeverOpensASecretToOthers) {
    struct Case {
        const char *name;
        std::string content;
        mode_t before;
        const char *after;
    };
    const std::string secret = "senha_papel=abc\nusuario=demo\n";
    const std::string plain = "usuario=demo\nservidor=/dados/erp.db\n";
    const Case cases[] = {
        {"secret, private", secret, 0600, "600"},
        {"secret, owner may only read and write it", secret, 0700, "700"},
        {"secret, readable by others", secret, 0644, "600"},
        {"secret, readable by the group", secret, 0640, "600"},
        {"an ODBC connection string", "odbc=DSN=ERP;UID=C;PWD=x\n", 0644, "600"},
        {"no secrets, readable by others", plain, 0644, "644"},
        {"no secrets, readable by the group", plain, 0640, "640"},
    };
    const mode_t previous = ::umask(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write(c.content, c.before);
        editedSettings(path_, {{"conciliacao.1.lista3", "2.1.1.05"}}).save(path_);
        EXPECT_EQ(modeOf(path_), c.after);
        EXPECT_EQ(contentOf(path_), c.content + "conciliacao.1.lista3=2.1.1.05\n");
    }
    std::filesystem::remove(path_);
    Settings fresh;
    fresh.ensureSecrets();
    fresh.save(path_);
    EXPECT_EQ(modeOf(path_), "600");
    ::umask(previous);
}

// As for workbooks: the file a link names is edited in its own folder, the
// link stays a link.
TEST_F(SettingsFile, SavingThroughALinkEditsTheFileItNames) {
    std::filesystem::create_directory(folder_ / "real");
    const std::string real = (folder_ / "real" / "conferencia.ini").string();
    std::ofstream(real, std::ios::binary) << "# meu arquivo\nusuario=demo\n";
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    std::filesystem::create_symlink("real/conferencia.ini", path_);

    editedSettings(path_, {{"usuario", "outro"}}).save(path_);
    EXPECT_TRUE(std::filesystem::is_symlink(path_));
    EXPECT_EQ(std::filesystem::read_symlink(path_), "real/conferencia.ini");
    EXPECT_EQ(contentOf(real), "# meu arquivo\nusuario=outro\n");
    EXPECT_EQ(modeOf(real), "640");
    EXPECT_EQ(names(), (std::set<std::string>{"conferencia.ini", "real"}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_ / "real"), {}), 1);
}

// A link to a settings file not made yet: the file is made where the link
// points, and the link stays (as a dangling link given as an export target).
TEST_F(SettingsFile, CreatingThroughALinkToNothingMakesTheFileItNames) {
    std::filesystem::create_directory(folder_ / "real");
    std::filesystem::create_symlink("real/conferencia.ini", path_);
    Settings settings;
    settings.set("usuario", "demo");
    settings.create(path_);
    EXPECT_TRUE(std::filesystem::is_symlink(path_));
    const std::string made = contentOf((folder_ / "real" / "conferencia.ini").string());
    EXPECT_NE(made.find("\nusuario=demo\n"), std::string::npos) << made;
    EXPECT_EQ(modeOf((folder_ / "real" / "conferencia.ini").string()), "600");
}

TEST_F(SettingsFile, SavingThatFailsSaysWhyAndLeavesTheFileAsItWas) {
    struct Case {
        const char *name;
        std::string content;
        mode_t mode;
        Edits edits;
        const char *reason;
    };
    const Case cases[] = {
        {"a key twice", "senha=a\nusuario=u\nsenha=b\n", 0600, {{"usuario", "v"}},
         "a chave senha aparece duas vezes (linhas 1 e 3)"},
        {"a line without =", "senha=a\nlixo\n", 0600, {{"usuario", "v"}}, "a linha 2 não é chave=valor"},
        {"a value with a line break", "senha=a\n", 0600, {{"senha", "nova\nusuario=intruso"}},
         "o valor de senha tem uma quebra de linha"},
        {"a key with =", "senha=a\n", 0600, {{"conta=1", "x"}}, "\"conta=1\" não serve de chave"},
        {"a key that reads as a comment", "senha=a\n", 0600, {{"# nota", "x"}}, "não serve de chave"},
        {"a read-only file", "senha=a\n", 0400, {{"usuario", "v"}}, "é somente leitura"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write(c.content, c.mode);
        const std::string mode = modeOf(path_);
        Settings settings = Settings::load(path_);
        for (const auto &[key, value] : c.edits) value ? settings.set(key, *value) : settings.remove(key);
        const std::optional<std::string> error = saveError(settings, path_);
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find(path_), std::string::npos) << *error;
        EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
        EXPECT_NE(error->find("não foi alterado"), std::string::npos) << *error;
        EXPECT_EQ(error->find("nova"), std::string::npos) << "a value is shown: " << *error;
        EXPECT_EQ(contentOf(path_), c.content);
        EXPECT_EQ(modeOf(path_), mode);
        EXPECT_EQ(names(), std::set<std::string>{"conferencia.ini"});
    }
}

TEST_F(SettingsFile, SavingInAReadOnlyFolderLeavesTheFileAsItWas) {
    const std::string before = "# notas\r\nsenha_papel=abc\r\n";
    write(before, 0600);
    const Settings settings = editedSettings(path_, {{"usuario", "demo"}});
    ASSERT_EQ(::chmod(folder_.c_str(), 0500), 0);
    std::optional<std::string> error;
    withoutOverridingPermissions([&] { error = saveError(settings, path_); });
    ::chmod(folder_.c_str(), 0700);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("não pôde ser gravado: sem permissão de acesso"), std::string::npos) << *error;
    EXPECT_NE(error->find("não foi alterado"), std::string::npos) << *error;
    EXPECT_EQ(contentOf(path_), before);
    EXPECT_EQ(names(), std::set<std::string>{"conferencia.ini"});
}

}  // namespace
