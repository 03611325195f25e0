// Signed packages with the programs: tessel-pack signs, tessel-cli updates the simulated device from a
// signed package, refuses a changed or foreign one before it connects, and updates unsigned packages as
// before when no key is trusted; the README's openssl commands check what tessel-pack signed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_fixture.h"

namespace tessel::test {
namespace {

class SignedPackage : public CliFixture {
protected:
    void SetUp() override {
        CliFixture::SetUp();
        trusted_ = work_ / "trusted";
        fs::create_directories(trusted_);
        // No default folder of this machine counts: each run names its folder.
        environment_ += " XDG_CONFIG_HOME=" + Quote((work_ / "config").string());
    }

    std::string Pack(const std::string& args, int expectedStatus = 0) {
        int status = -1;
        const std::string out = RunPack(args, &status);
        EXPECT_EQ(status, expectedStatus) << args << "\n" << out;
        return out;
    }
    // A key pair in the work folder; its public key trusted when trust.
    std::string MakeKey(const std::string& name, bool trust) {
        Pack("keygen " + Quote((work_ / name).string()));
        if (trust) fs::copy_file(work_ / (name + ".pub"), trusted_ / (name + ".pub"));
        return (work_ / (name + ".key")).string();
    }
    void SignPackage(const std::string& key) {
        Pack("sign " + Quote(package_.string()) + " --key " + Quote(key));
        shipped_ = Snapshot(package_);
    }
    CliRun RunTrusting(const std::string& procedure, const std::string& extra = "") {
        return Run(procedure, "admin", "--trusted-keys " + Quote(trusted_.string()) + " " + extra);
    }
    // Refused before anything connected, and no file reached the device.
    void ExpectRefusedUntouched(const CliRun& run, const std::string& part) {
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_NE(run.err.find("the package's signature is refused; nothing was sent"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
        EXPECT_EQ(Count(device_->Output(), "connected from"), 0);
        EXPECT_FALSE(fs::exists(device_->Root() / "B:/kbteva.bin"));
        EXPECT_FALSE(fs::exists(device_->Root() / "C:/www/VersionS.txt"));
    }

    fs::path trusted_;
};

TEST_F(SignedPackage, ASignedPackageUpdatesTheDeviceAndTheRecordNamesTheSigner) {
    MakePackage(false);
    SignPackage(MakeKey("maker", true));
    StartDevice({"--firmware-version", "1.07.00"});
    const CliRun firmware = RunTrusting("firmware", "--json");
    ASSERT_EQ(firmware.status, 0) << firmware.out << firmware.err;
    const nlohmann::json record = nlohmann::json::parse(firmware.out);
    EXPECT_EQ(record["signer"]["name"], "maker");
    EXPECT_TRUE(record["signer"]["key"].get<std::string>().starts_with("SHA256:"));
    EXPECT_EQ(Device("B:/kbteva.bin"), shipped_["kbteva.bin"]);
    const CliRun script = RunTrusting("script");
    EXPECT_EQ(script.status, 0) << script.out << script.err;
    EXPECT_EQ(Device("C:/www/VersionS.txt"), shipped_["VersionS.txt"]);
    const CliRun check = RunTrusting("script", "--check");
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find("signature: verified, signed by maker"), std::string::npos) << check.out;
    ExpectPackageAsShipped();
}

TEST_F(SignedPackage, ChangedOrForeignPackagesAreRefusedBeforeConnecting) {
    MakePackage(false);
    const std::string key = MakeKey("maker", true);
    SignPackage(key);
    StartDevice({});
    const auto tampered = [&](const std::string& file, const std::string& bytes, const std::string& procedure,
                              const std::string& part) {
        const std::string original = ReadFileBytes(package_ / file);
        WriteFileBytes(package_ / file, bytes);
        ExpectRefusedUntouched(RunTrusting(procedure), part);
        WriteFileBytes(package_ / file, original);
    };
    std::string changed = shipped_["w001.dat"];
    changed[0] = static_cast<char>(changed[0] ^ 0x20);
    tampered("w001.dat", changed, "script", "w001.dat: changed after signing");
    tampered("kbteva.bin", shipped_["kbteva.bin"] + "\n", "firmware", "kbteva.bin: changed after signing");
    tampered("UpDateMng.txt", shipped_["UpDateMng.txt"] + "#L# w001.dat,x.htm,C:\\www\\x.htm\r\n", "script",
             "UpDateMng.txt: changed after signing");
    const std::string signature = shipped_["UpDateMng.sig"];
    tampered("UpDateMng.sig", signature.substr(0, signature.size() - 30) + "\n", "firmware", "UpDateMng.sig");

    fs::remove(package_ / "spacer.gif");
    ExpectRefusedUntouched(RunTrusting("script"), "spacer.gif: signed, but missing");
    WriteFileBytes(package_ / "spacer.gif", shipped_["spacer.gif"]);

    SignPackage(MakeKey("stranger", false));
    ExpectRefusedUntouched(RunTrusting("firmware"), "signed by a key that is not trusted");
    SignPackage(key);
    WriteFileBytes(trusted_ / "notakey.pub", "hello\n");
    ExpectRefusedUntouched(RunTrusting("firmware"), "notakey.pub: not an ECDSA P-256 public key");
    fs::remove(trusted_ / "notakey.pub");
    // An unsigned package while a key is trusted; --check says so too.
    fs::remove(package_ / "UpDateMng.sig");
    ExpectRefusedUntouched(RunTrusting("firmware"), "the package is not signed");
    const CliRun check = RunTrusting("firmware", "--check");
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("signature: refused: the package is not signed"), std::string::npos) << check.out;
}

TEST_F(SignedPackage, WithoutTrustedKeysAnUnsignedPackageUpdatesAsBefore) {
    MakePackage(false);
    StartDevice({"--firmware-version", "1.07.00"});
    const CliRun check = RunTrusting("firmware", "--check");
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("signature: nothing was verified: no key is trusted"), std::string::npos) << check.out;
    const CliRun run = RunTrusting("firmware", "--json");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(nlohmann::json::parse(run.out)["signer"].is_null());
    EXPECT_EQ(Device("B:/kbteva.bin"), shipped_["kbteva.bin"]);
}

TEST_F(SignedPackage, SigningRefusesABrokenPackageAndAKeyFileThatIsNoKey) {
    MakePackage(false);
    const std::string key = MakeKey("maker", true);
    WriteFileBytes(work_ / "notakey.key", "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n");
    std::string out = Pack("sign " + Quote(package_.string()) + " --key " + Quote((work_ / "notakey.key").string()), 1);
    EXPECT_NE(out.find("not an unencrypted ECDSA P-256 private key"), std::string::npos) << out;
    // The public key is no signing key either.
    out = Pack("sign " + Quote(package_.string()) + " --key " + Quote((work_ / "maker.pub").string()), 1);
    EXPECT_FALSE(fs::exists(package_ / "UpDateMng.sig"));
    fs::remove(package_ / "w001.dat");
    out = Pack("sign " + Quote(package_.string()) + " --key " + Quote(key), 1);
    EXPECT_NE(out.find("it is not signed"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(package_ / "UpDateMng.sig"));
    // keygen never overwrites a key.
    const std::string privateKey = ReadFileBytes(key);
    out = Pack("keygen " + Quote((work_ / "maker").string()), 1);
    EXPECT_EQ(ReadFileBytes(key), privateKey);
    EXPECT_EQ(fs::status(key).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

// The block of the README that checks a signature with openssl and sha256sum.
std::string ReadmeCheckCommands() {
    const std::string readme = ReadFileBytes(fs::path(TESSEL_SOURCE_DIR) / "README.md");
    const std::size_t start = readme.find("```sh\ncd PACKAGE\n");
    const std::size_t end = readme.find("```\n", start + 6);
    if (start == std::string::npos || end == std::string::npos) return {};
    return readme.substr(start + 6, end - start - 6);
}

TEST_F(SignedPackage, TheReadmesOpensslCommandsCheckWhatTesselPackSigned) {
    std::string commands = ReadmeCheckCommands();
    ASSERT_FALSE(commands.empty());
    commands.replace(commands.find("PACKAGE"), 7, Quote(package_.string()));
    commands.replace(commands.find("NAME.pub"), 8, Quote((work_ / "maker.pub").string()));
    const fs::path script = work_ / "check.sh";
    WriteFileBytes(script, "set -e\n" + commands);
    MakePackage(false);
    SignPackage(MakeKey("maker", true));
    int status = -1;
    // The commands' scratch folders go with the test's folder.
    const std::string run = "TMPDIR=" + Quote(work_.string()) + " bash " + Quote(script.string()) + " 2>&1";
    std::string out = RunCommand(run, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("Verified OK"), std::string::npos) << out;
    EXPECT_NE(out.find("kbteva.bin: OK"), std::string::npos) << out;
    // A changed file fails the check, and so does a statement signed by another key.
    WriteFileBytes(package_ / "w002.dat", shipped_["w002.dat"] + "x");
    RunCommand(run, &status);
    EXPECT_NE(status, 0);
    WriteFileBytes(package_ / "w002.dat", shipped_["w002.dat"]);
    SignPackage(MakeKey("stranger", false));
    out = RunCommand(run, &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("Verification failure"), std::string::npos) << out;
}

}  // namespace
}  // namespace tessel::test
