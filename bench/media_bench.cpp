// volmobld --build --iso and --build --pxe as whole processes against the
// recipes a person would type for the same media, alternated A B A B, with
// the median, min and max of each and of the ratios. The recipes start from
// the files the program puts on the diskette (taken from its first build):
// - the CD image: mformat with the same boot sector, mcopy, xorriso -as
//   mkisofs -b in floppy emulation, sync; and for the same image as ours,
//   ISOLINUX and memdisk first with the isohybrid MBR;
// - the network boot folder: the image made as above, the three loaders
//   copied and the configuration written, sync; and the four files copied
//   from a ready image, the configuration written, sync.
#include "builder/boot_sector_image.h"
#include "recording_machine.h"
#include "timed_process.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int pairs = 11;
const char* const six_files[] = {"kelvane.sys", "kelvane.cfg", "splash.run",
                                 "mouse.com",   "ramdisk.exe", "volmo1.bin"};
const char* const pxe_loaders[] = {"/usr/lib/PXELINUX/pxelinux.0",
                                   "/usr/lib/syslinux/modules/bios/ldlinux.c32",
                                   "/usr/lib/syslinux/memdisk"};
const char* const isolinux_files[] = {"/usr/lib/ISOLINUX/isolinux.bin",
                                      "/usr/lib/syslinux/modules/bios/ldlinux.c32",
                                      "/usr/lib/syslinux/memdisk"};

std::string quoted(const std::string& text) {
  return "'" + text + "'";
}

// Makes the diskette image at image from the files: mformat, mcopy.
std::string image_recipe(const fs::path& work, const std::string& image) {
  std::string recipe = "rm -f " + quoted(image) + " && mformat -C -f 1440 -B " +
                       quoted((work / "boot.bin").string()) + " -i " + quoted(image) +
                       " :: && mcopy -i " + quoted(image);
  for (const char* name : six_files)
    recipe += " " + quoted((work / "files" / name).string());
  return recipe + " ::";
}

// The CD image's tree: the diskette's files and, hybrid, ISOLINUX's.
std::string iso_recipe(const fs::path& work, bool hybrid) {
  const fs::path tree = work / "tree";
  const std::string image = (tree / "boot/volumora.img").string();
  std::string recipe =
      "rm -rf " + quoted(tree.string()) + " && mkdir -p " + quoted((tree / "boot").string()) + " " +
      quoted((tree / "isolinux").string()) + " && " + image_recipe(work, image) + " && cp " +
      quoted((work / "files").string()) + "/* " + quoted(tree.string());
  std::string boot = "-b boot/volumora.img -c boot/boot.cat";
  if (hybrid) {
    for (const char* file : isolinux_files)
      recipe += " && cp " + std::string(file) + " " + quoted((tree / "isolinux").string());
    recipe += " && cp " + quoted((work / "isolinux.cfg").string()) + " " +
              quoted((tree / "isolinux").string());
    boot = "-b isolinux/isolinux.bin -c boot/boot.cat -no-emul-boot -boot-load-size 4 "
           "-boot-info-table -eltorito-alt-boot -b boot/volumora.img "
           "-isohybrid-mbr /usr/lib/ISOLINUX/isohdpfx.bin";
  }
  return recipe + " && xorriso -as mkisofs -quiet -R -J " + boot + " -o " +
         quoted((work / "theirs.iso").string()) + " " + quoted(tree.string()) + " 2>/dev/null && sync";
}

// The network boot folder: the image made or copied, the loaders, the
// configuration.
std::string pxe_recipe(const fs::path& work, bool make_image) {
  const fs::path folder = work / "theirs-net";
  const std::string image = (folder / "volumora.img").string();
  std::string recipe = "rm -rf " + quoted(folder.string()) + " && mkdir -p " +
                       quoted((folder / "pxelinux.cfg").string()) + " && ";
  recipe += make_image ? image_recipe(work, image)
                       : "cp " + quoted((work / "volumora.img").string()) + " " + quoted(image);
  for (const char* loader : pxe_loaders)
    recipe += " && cp " + std::string(loader) + " " + quoted(folder.string());
  return recipe + " && printf 'DEFAULT volumora\\nLABEL volumora\\n  KERNEL memdisk\\n  INITRD " +
         "volumora.img\\n  APPEND floppy\\n' > " +
         quoted((folder / "pxelinux.cfg/default").string()) + " && sync";
}

struct comparison {
  const char* ours_name;
  const char* theirs_name;
  std::vector<std::string> ours;
  std::string theirs;
};

struct measured {
  std::vector<double> ours, theirs, ratios;
};

} // namespace

int main() {
  const fs::path work = fs::temp_directory_path() / ("media_bench." + std::to_string(getpid()));
  fs::create_directories(work / "files");
  setenv("VOLMOBLD_PREFIX", (work / "prefix").c_str(), 1);
  setenv("TMPDIR", work.c_str(), 1);
  make_recording_default_machine();
  unsetenv("DISPLAY");
  std::ofstream(work / "boot.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(boot_sector_image), sizeof boot_sector_image);
  std::ofstream(work / "isolinux.cfg") << "DEFAULT volumora\nLABEL volumora\n  KERNEL memdisk\n"
                                          "  INITRD /boot/volumora.img\n  APPEND floppy\n";
  // The files and the image the recipes start from are the program's own.
  const std::string net = (work / "net").string();
  const std::string iso = (work / "ours.iso").string();
  if (timed_run(PROCESS_PROBE, {VOLMOBLD_BENCH, "--build", "--quiet", "--pxe", net}).seconds < 0) {
    fprintf(stderr, "the first build failed\n");
    return 1;
  }
  fs::copy_file(net + "/volumora.img", work / "volumora.img");
  for (const char* name : six_files)
    if (!shell("mcopy -n -i " + quoted(net + "/volumora.img") + " ::" + name + " " +
               quoted((work / "files" / name).string())))
      return 1;

  comparison comparisons[] = {
      {"volmobld --build --iso",
       "recipe -b (floppy emulation)",
       {VOLMOBLD_BENCH, "--build", "--quiet", "--iso", iso},
       iso_recipe(work, false)},
      {"volmobld --build --iso",
       "recipe hybrid (same image)",
       {VOLMOBLD_BENCH, "--build", "--quiet", "--iso", iso},
       iso_recipe(work, true)},
      {"volmobld --build --pxe",
       "recipe making the image",
       {VOLMOBLD_BENCH, "--build", "--quiet", "--pxe", net},
       pxe_recipe(work, true)},
      {"volmobld --build --pxe",
       "recipe copying four files",
       {VOLMOBLD_BENCH, "--build", "--quiet", "--pxe", net},
       pxe_recipe(work, false)},
  };
  measured times[std::size(comparisons)];
  for (int pair = 0; pair < pairs; ++pair)
    for (size_t i = 0; i < std::size(comparisons); ++i) {
      const comparison& c = comparisons[i];
      fs::remove_all(net);
      fs::remove(iso);
      run_result ours = timed_run(PROCESS_PROBE, c.ours);
      run_result theirs = timed_run(PROCESS_PROBE, {"sh", "-c", c.theirs});
      if (ours.seconds < 0 || theirs.seconds < 0) {
        fprintf(stderr, "pair %d failed: %s %d, %s %d\n", pair, c.ours_name, ours.seconds >= 0,
                c.theirs_name, theirs.seconds >= 0);
        return 1;
      }
      times[i].ours.push_back(ours.seconds);
      times[i].theirs.push_back(theirs.seconds);
      times[i].ratios.push_back(ours.seconds / theirs.seconds);
    }
  for (size_t i = 0; i < std::size(comparisons); ++i) {
    printf("\n");
    print_times(comparisons[i].ours_name, times[i].ours);
    print_times(comparisons[i].theirs_name, times[i].theirs);
    print_ratio("ratio", times[i].ratios, 0.5);
  }
  fs::remove_all(work);
  return 0;
}
