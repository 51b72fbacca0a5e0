// Zümrüdüanka Kanatları: layered emerald feathers with golden tips and drifting green sparks.
(window.veltoKanatlar ??= {}).zumrut = (() => {
  let doku = null;
  return {
    async hazirla(THREE) {
      if (doku) return;
      const t = document.createElement('canvas');
      t.width = t.height = 256;
      const c = t.getContext('2d');
      for (let sira = 0; sira < 3; sira++) {
        for (let i = 0; i < 11 - sira * 2; i++) {
          const a = -0.25 - i * 0.13 - sira * 0.05;
          const uz = 210 - sira * 45 - i * 6;
          c.save();
          c.translate(18, 128 + sira * 10);
          c.rotate(-a - 0.95);
          const g = c.createLinearGradient(0, 0, uz, 0);
          g.addColorStop(0, ['#0b5d3b', '#128a55', '#23b574'][sira]);
          g.addColorStop(0.8, ['#1fd08a', '#47e0a0', '#7ff0c0'][sira]);
          g.addColorStop(1, '#ffd54a');
          c.fillStyle = g;
          c.beginPath();
          c.ellipse(uz / 2, 0, uz / 2, 11 - sira * 2, 0, 0, Math.PI * 2);
          c.fill();
          c.restore();
        }
      }
      doku = new THREE.CanvasTexture(t);
      doku.colorSpace = THREE.SRGBColorSpace;
    },
    tak(THREE) {
      const nesne = new THREE.Group();
      const g = new THREE.PlaneGeometry(28, 28).translate(14, -2, 0);
      const m = new THREE.MeshLambertMaterial({ map: doku, alphaTest: 0.4, side: THREE.DoubleSide });
      const sol = new THREE.Mesh(g, m);
      const sag = new THREE.Mesh(g, m);
      sag.scale.x = -1;
      sol.castShadow = sag.castShadow = true;
      const noktalar = new THREE.Points(
        new THREE.BufferGeometry().setAttribute(
          'position',
          new THREE.Float32BufferAttribute(Array.from({ length: 60 }, (_, i) => [Math.sin(i * 7.1) * 24, Math.cos(i * 3.3) * 12 - 4, -3 - (i % 5)]).flat(), 3),
        ),
        new THREE.PointsMaterial({ color: 0x6dffb8, size: 0.8, transparent: true, opacity: 0.85, depthWrite: false }),
      );
      nesne.add(sol, sag, noktalar);
      return {
        nesne,
        kare(t) {
          const a = 0.45 + Math.sin(t * 2) * 0.16;
          sol.rotation.y = a;
          sag.rotation.y = -a;
          noktalar.position.y = Math.sin(t) * 1.5;
          noktalar.rotation.z = t * 0.1;
        },
      };
    },
  };
})();
