/*
 * Renders the artwork from the fonts in a checkout and writes it as PNG files to that checkout's
 * resources/images. The painted set is kept in memory and also feeds the optional design previews,
 * so these show the same images that were just written. A failed write does not stop the run; it
 * is remembered and turns the exit code into 1 at the end, while a missing argument gives 2.
 */
#include "ArtworkSet.h"
#include "PreviewPainter.h"

namespace
{
    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        // FileOutputStream appends to an existing file, so without this the new PNG would land
        // behind the old data.
        file.deleteFile();
        juce::FileOutputStream out (file);

        if (! out.openedOk())
            return false;

        juce::PNGImageFormat png;
        return png.writeImageToStream (image, out);
    }

    // Leaves infoPanelOpen to the caller, which sets it before rendering.
    PreviewPainter::Scene plausibleScene (bool vintage)
    {
        PreviewPainter::Scene scene;
        scene.vintage = vintage;
        scene.input = 0.58f;
        scene.output = 0.47f;
        scene.attack = 0.30f;
        scene.release = 0.5f;
        scene.thresholdDb = -18.0f;
        scene.ratioIndex = 2;
        scene.push = vintage ? 45.0f : 20.0f;
        scene.glow = vintage ? 30.0f : 10.0f;
        scene.gainReductionDb = -6.5f;
        scene.outputPeakDb = -8.0f;
        scene.presetName = vintage ? "Factory/Bass Vintage Tone" : "Factory/Default";
        return scene;
    }
}

int main (int argc, char* argv[])
{
    // Declared first so that it is destroyed last, after the fonts and images that rely on JUCE.
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc < 2)
    {
        std::cerr << "usage: TorvelArtwork <checkout folder> [folder for the design previews]\n";
        return 2;
    }

    // getChildFile returns an absolute path unchanged, so the argument may be relative or
    // absolute.
    const juce::File root (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const ArtworkTypefaces fonts (root.getChildFile ("resources/fonts"));

    if (! fonts.isValid())
    {
        std::cerr << "cannot read the fonts in " << root.getChildFile ("resources/fonts").getFullPathName() << "\n";
        return 1;
    }

    const auto art = ArtworkSet::paint (fonts);
    bool ok = true;

    for (const auto& [name, image] : art.files())
        ok = writePng (image, root.getChildFile ("resources/images").getChildFile (name)) && ok;

    // The design previews are for checking the artwork; docs/ shows the editor itself (see
    // scripts/screenshot-editor.sh).
    if (argc > 2)
    {
        const PreviewPainter preview (fonts, art);
        const juce::File previews (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

        for (auto vintage : { false, true })
        {
            const juce::String mode = vintage ? "vintage" : "classic";
            auto scene = plausibleScene (vintage);

            for (auto infoPanelOpen : { false, true })
            {
                scene.infoPanelOpen = infoPanelOpen;
                const auto name = "preview-" + mode + (infoPanelOpen ? "-info" : "");
                ok = writePng (preview.render (scene, 1.0f), previews.getChildFile (name + ".png")) && ok;
                ok = writePng (preview.render (scene, 2.0f), previews.getChildFile (name + "@2x.png")) && ok;
            }
        }
    }

    if (! ok)
    {
        std::cerr << "could not write every image\n";
        return 1;
    }

    std::cout << "artwork written to " << root.getFullPathName() << "\n";
    return 0;
}
