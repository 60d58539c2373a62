# The data compiled into the plug-in: the factory presets, the typefaces and the images. The lookup
# tables list them in exactly this order, which the factory installation walks.
set(TORVEL_FACTORY_PRESET_NAMES
    "Bass Classic Compression"
    "Bass Deep And Coloured"
    "Bass Smooooth Attack"
    "Bass Thicker"
    "Bass Vintage Tone"
    "Default"
    "Drum Overheads Kiss"
    "Drum Overheads Vintage"
    "Drum Rooms Huuuuge"
    "Guitar Juice"
    "Guitar Pinned"
    "Kick Saturated"
    "Kick Snappy"
    "Parallel Goodness"
    "Snare Over The Top"
    "Snare Smack"
    "Vox Perfect Compression"
    "Vox Pop And Smooth"
    "Vox Rock Drive")

set(TORVEL_EMBEDDED_FILES)
foreach(preset IN LISTS TORVEL_FACTORY_PRESET_NAMES)
    list(APPEND TORVEL_EMBEDDED_FILES "${CMAKE_CURRENT_LIST_DIR}/presets/${preset}.ost")
endforeach()
foreach(font JostBlack MontserratBold MontserratLight MontserratMedium)
    list(APPEND TORVEL_EMBEDDED_FILES "${CMAKE_CURRENT_LIST_DIR}/fonts/${font}.ttf")
endforeach()
foreach(image SMALL_KNOB_BLACK Torvel_BG Torvel_BG_VINTAGE Torvel_KNOB_BLACK Torvel_KNOB_GREEN
              Torvel_KNOB_YELLOW Torvel_SLIDER_BLACK Torvel_SLIDER_GREEN Torvel_SLIDER_YELLOW)
    list(APPEND TORVEL_EMBEDDED_FILES "${CMAKE_CURRENT_LIST_DIR}/images/${image}.png")
endforeach()

juce_add_binary_data(TorvelBinaryData SOURCES ${TORVEL_EMBEDDED_FILES})

# The framework's rule regenerates the data only when the list of files changes; make an edited
# preset, font or image regenerate it too.
add_custom_command(
    OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_TorvelBinaryData/JuceLibraryCode/BinaryData1.cpp"
    APPEND
    DEPENDS ${TORVEL_EMBEDDED_FILES})

# Linked into the plug-in's shared library, so it must be position independent and export nothing.
set_target_properties(TorvelBinaryData PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

target_link_libraries(TorvelCore PUBLIC TorvelBinaryData)
